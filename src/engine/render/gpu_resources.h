#pragma once
// Bookkeeping between CPU-side render resources (Texture, Mesh) and the GL context.
//
// GL objects are made lazily inside the render phase and freed there too: a texture or mesh that
// dies elsewhere (a scene unload at the end of the frame, a headless test) only queues its GL
// names, and the render system deletes them at the start of its next pass. Each context gets a
// new generation, so names from a context that no longer exists are never used or deleted.
// Must not call GL outside RenderSystem::Render.

#include <cstdint>
#include <vector>

namespace engine {

class GpuResources {
 public:
  enum class Kind : uint8_t { Texture, Buffer, VertexArray };

  // True between BeginPass and EndPass of the render system: the only time GL may be called.
  static bool inRenderPhase() { return inRenderPhase_; }
  // 0 while no context is live.
  static uint32_t generation() { return generation_; }

  // A GL name made in `generation` is no longer needed.
  static void QueueDelete(Kind kind, uint32_t name, uint32_t generation);

 private:
  friend class RenderSystem;
  static void ContextCreated();
  static void ContextLost();
  static void BeginPass();  // deletes the queued names of the live context
  static void EndPass();

  struct Pending {
    Kind kind;
    uint32_t name;
  };
  static inline bool inRenderPhase_ = false;
  static inline uint32_t generation_ = 0;
  static inline uint32_t nextGeneration_ = 1;
  static inline std::vector<Pending> pending_;
};

}  // namespace engine
