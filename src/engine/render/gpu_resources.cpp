/*
 * Collects GL names that are no longer needed and deletes them when the next pass begins.
 */
#include "engine/render/gpu_resources.h"

#include <GLES3/gl3.h>

namespace engine {

void GpuResources::QueueDelete(Kind kind, uint32_t name, uint32_t generation) {
  // A new context may hand out the same numbers again, so deleting a stale name could destroy a
  // live object.
  if (name == 0 || generation == 0 || generation != generation_) return;
  pending_.push_back({kind, name});
}

void GpuResources::ContextCreated() {
  generation_ = nextGeneration_++;
  pending_.clear();
}

void GpuResources::ContextLost() {
  // With generation 0, QueueDelete ignores what it is given until ContextCreated.
  generation_ = 0;
  pending_.clear();
}

void GpuResources::BeginPass() {
  inRenderPhase_ = true;
  for (const Pending& p : pending_) {
    const GLuint n = p.name;
    switch (p.kind) {
      case Kind::Texture: glDeleteTextures(1, &n); break;
      case Kind::Buffer: glDeleteBuffers(1, &n); break;
      case Kind::VertexArray: glDeleteVertexArrays(1, &n); break;
    }
  }
  pending_.clear();
}

void GpuResources::EndPass() { inRenderPhase_ = false; }

}  // namespace engine
