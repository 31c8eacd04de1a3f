#pragma once
// The renderer: each frame draws, for every camera in increasing depth, the mesh renderers it
// sees (opaque first, then the soft floor shadows depth-tested against them, then alpha-blended),
// with the renderers that share a mesh and a material in one instanced draw; then the overlays.
// The background sprites lie behind everything: they go in right after the first opaque pass,
// on the pixels it left empty (or alone, when no camera draws anything).
//
// Registered by the application right after the platform, and only when the platform has a GL
// context: the platform's Render binds framebuffer 0, sets the viewport and clears, and systems
// registered later (the UI) draw after this one. On leaving Render the GL state is reset to:
// depth test, culling, blending and scissor off, depth writes on, program, vertex array and
// buffers unbound, texture unit 0 active with no texture, viewport the full screen.
// Overlays (AddOverlay) run at the end of Render, after the 3D pass, in that same state.
//
// Frames the platform says nobody sees (Engine::drawsThisFrame) draw nothing and leave the
// counters alone.
// Per-frame work reuses its buffers: once a level's pile is on screen a frame allocates nothing.
// All GL calls of the engine's rendering happen here, inside the render phase.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/engine_system.h"
#include "engine/render/draw_list.h"
#include "engine/render/mesh.h"
#include "engine/render/shader_program.h"
#include "engine/render/texture.h"

namespace engine {

class Engine;
class Camera;
class SpriteRenderer;

struct RenderStats {
  int drawCalls = 0;  // GL draw calls, sprites included
  int instances = 0;  // mesh instances drawn
  int triangles = 0;  // triangles drawn, all instances
  int culled = 0;     // renderers outside every camera's view
  int materials = 0;  // distinct materials the 3D pass drew (each camera counts its own)
};

// The fixed light of the 3D pass. Directions point towards the light; colours are linear.
struct SceneLighting {
  glm::vec3 keyDirection = glm::normalize(glm::vec3(-0.45f, 0.8f, -0.5f));  // above, front left
  glm::vec3 keyColor{0.78f, 0.75f, 0.70f};                                  // warm
  glm::vec3 skyColor{0.36f, 0.38f, 0.43f};     // cool ambient from above
  glm::vec3 groundColor{0.20f, 0.19f, 0.18f};  // bounce from below: dim, never black
  float specular = 0.25f;                      // plastic highlight strength, 0..1
  // Lit surfaces at floorY get (1 − occlusionStrength) of the light, rising to full light at
  // floorY + occlusionHeight: the bottom of a pile is darker than its top. Strength 0 turns it off.
  float floorY = 0.0f;             // world units; the floor the pile lies on
  float occlusionHeight = 2.0f;    // world units; about the depth of a pile
  float occlusionStrength = 0.4f;  // 0..1
  // Soft round shadows on the floor under lit, opaque pieces that are near it (one instanced
  // draw after the opaque pass, hidden where anything opaque stands above the floor). Opacity
  // falls to 0 at shadowFadeHeight above the floor.
  float shadowOpacity = 0.45f;    // 0 turns them off
  float shadowFadeHeight = 0.5f;  // world units
  float shadowScale = 1.5f;       // blob diameter over the piece's width
  // Wider things (the tray's rim, about 10 units long) cast none: their blob would shade the
  // whole floor. Pieces are 1.2-1.8 units across.
  float shadowMaxWidth = 4.0f;  // world units
};

class RenderSystem : public EngineSystem {
 public:
  explicit RenderSystem(Engine& engine);
  ~RenderSystem() override;
  const char* SystemName() const override { return "render"; }

  // Gathers what each camera sees (the lists Render then draws) and folds it, with the
  // backdrop sprites and the lighting, into the frame's digest (Engine::NoteVisible).
  void PrepareRender() override;
  void Render() override;

  // Runs `draw` every frame at the end of Render (see the header comment for the GL state).
  // While there is an overlay every frame is drawn: the digest of unchanged frames cannot see
  // what it draws.
  // Returns an id for RemoveOverlay.
  int AddOverlay(std::function<void()> draw);
  void RemoveOverlay(int id);

  const RenderStats& lastFrame() const { return last_; }
  const RenderStats& peak() const { return peak_; }  // the largest value of each counter so far
  int framesDrawn() const { return framesDrawn_; }
  SceneLighting lighting;
  // Plain lit materials lit per vertex instead of per pixel: set where pixels are dear (a
  // software rasteriser). Flat faces look the same; highlights on curved ones get softer.
  static inline bool perVertexLighting = false;

 private:
  bool EnsurePrograms();
  bool EnsureLit(size_t i);  // LitProgram(i), built at its first use
  bool litTried_[3] = {false, false, false};
  const ShaderProgram& LitProgram(size_t i) const {
    return i == 0 ? lit_ : i == 1 ? litPlain_ : litVertex_;
  }
  void DrawSprites(bool behindDepth);
  void DrawCamera(const Camera& camera, const DrawList& list, bool clearDepth);
  void DrawGroups(size_t begin, size_t end);  // of drawList_.groups()
  void DrawShadows();
  void ResetState();

  Engine& engine_;
  bool programsTried_ = false;
  bool programsOk_ = false;
  ShaderProgram unlit_, lit_, litPlain_, litVertex_, shadow_, sprite_;
  // Uniform locations, looked up once when the programs are built.
  struct LitUniforms {
    int viewProj = -1, lightDir = -1, lightColor = -1, sky = -1, ground = -1, halfDir = -1,
        specular = -1, occlusion = -1, viewDir = -1;
  };
  struct {
    int unlitViewProj = -1, shadowViewProj = -1, spriteUvRect = -1, spriteColor = -1;
    LitUniforms lit[3];  // textured, plain, plain per vertex
  } loc_;
  uint32_t instanceBuffer_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  uint32_t spriteVao_ = 0, spriteVbo_ = 0;
  uint32_t shadowBuffer_ = 0;
  size_t shadowCapacity_ = 0;  // bytes
  std::vector<InstanceData> shadows_;
  std::shared_ptr<Mesh> shadowQuad_;
  std::vector<DrawList> lists_;         // one per camera, in cameras_' order
  const DrawList* drawList_ = nullptr;  // the camera being drawn
  std::vector<Camera*> cameras_;
  std::vector<SpriteRenderer*> sprites_;
  bool spritesDrawn_ = false;  // this frame
  struct Overlay {
    int id;
    std::function<void()> draw;
  };
  std::vector<Overlay> overlays_;
  int nextOverlayId_ = 1;
  RenderStats frame_, last_, peak_;
  int framesDrawn_ = 0;
  bool reportedGlError_ = false;
};

}  // namespace engine
