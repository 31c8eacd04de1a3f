#include "engine/render/mesh_renderer.h"

namespace engine {

// An engine torn down without disabling its objects must not leave this renderer listed.
MeshRenderer::~MeshRenderer() { ComponentRegistry<MeshRenderer>::Remove(this); }

}  // namespace engine
