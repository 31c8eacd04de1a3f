#pragma once
// Draws a UIMesh with OpenGL ES 3.0 over whatever the frame holds: one shader, one streamed
// vertex buffer, a shared quad index buffer, one texture per atlas page (R8 for coverage pages,
// RGBA8 for pictures; the atlas's new regions sent as sub-images, after which the atlas lets
// their pixels go), premultiplied-alpha blending, no depth test. Up to eight pages are
// bound at once, so a whole screen is one draw call however often its quads change page.
// Render phase only; made lazily by the UISystem when rendering is enabled.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/shader_program.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class UIMesh;
class UIAtlas;

class UIRenderer {
 public:
  UIRenderer() = default;
  ~UIRenderer();
  UIRenderer(const UIRenderer&) = delete;
  UIRenderer& operator=(const UIRenderer&) = delete;

  // Returns the number of draw calls made (0 when there was nothing to draw or GL failed).
  int Draw(const UIMesh& mesh, UIAtlas& atlas, int screenWidth, int screenHeight);

 private:
  bool Init();
  void SyncTextures(UIAtlas& atlas);

  bool initialised_ = false;
  bool failed_ = false;
  ShaderProgram program_;  // no GL in its destructor: it goes with the context
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  int uScreen_ = -1;
  int uCoverage_ = -1;
  struct Run {  // consecutive quads drawn in one call, with the pages they use
    uint32_t firstQuad = 0, quads = 0;
    int pages = 0;
    int page[8] = {};
  };
  std::vector<Run> runs_;
  std::vector<UIVertex> staged_;  // the mesh's vertices with each quad's unit in u
  std::vector<unsigned> textures_;
  std::vector<uint8_t> ready_;  // the page's texture is made and cleared for this epoch
  uint32_t atlasEpoch_ = 0;
  std::vector<uint16_t> indices_;
  size_t indexQuads_ = 0;
  size_t vertexCapacity_ = 0;  // bytes
};

}  // namespace engine
