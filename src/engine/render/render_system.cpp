#include "engine/render/render_system.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/gl_context.h"
#include "engine/render/camera.h"
#include "engine/render/gpu_resources.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_shaders.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr GLuint kInstanceAttrib = 4;  // 4..7 model columns, 8 tint
constexpr int kUploadsPerFrame = 4;    // textures sent ahead of their first draw, per frame

// Stable and allocation-free (std::stable_sort takes a temporary buffer): the lists are a
// handful of cameras or sprites.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
  for (size_t i = 1; i < v.size(); ++i)
    for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

void BindTexture(Texture* t) {
  GLuint name = t ? t->GetGlTexture() : 0;
  if (!name) name = Texture::White()->GetGlTexture();
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, name);
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine) : engine_(engine) {
  GpuResources::ContextCreated();
  Texture::QueryDriverLimits();
  shadowQuad_ = Mesh::Quad(1.0f, 1.0f);
}

RenderSystem::~RenderSystem() {
  // The platform owns the context and may already have destroyed it: no GL here.
  GpuResources::ContextLost();
}

int RenderSystem::AddOverlay(std::function<void()> draw) {
  overlays_.push_back({nextOverlayId_, std::move(draw)});
  return nextOverlayId_++;
}

void RenderSystem::RemoveOverlay(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(),
                                 [id](const Overlay& o) { return o.id == id; }),
                  overlays_.end());
}

bool RenderSystem::EnsureLit(size_t i) {
  if (litTried_[i]) return LitProgram(i).valid();
  litTried_[i] = true;
  ShaderProgram& p = i == 0 ? lit_ : i == 1 ? litPlain_ : litVertex_;
  bool ok = false;
  if (i == 2) {
    ok = p.Build("LitPerVertex", shaders::VertexLitVertex().c_str(), shaders::kColorFragment);
  } else {
    const std::string fragment = shaders::LitFragment(i == 0);
    ok = p.Build(i == 0 ? "Lit" : "LitPlain", shaders::MeshVertex().c_str(), fragment.c_str());
  }
  if (!ok) {
    Log::Error("The renderer cannot draw lit materials: a shader program did not build");
    return false;
  }
  glUseProgram(p.id());
  if (const int tex = p.Uniform("uTexture"); tex >= 0) glUniform1i(tex, 0);
  LitUniforms& u = loc_.lit[i];
  u.viewProj = p.Uniform("uViewProj");
  u.lightDir = p.Uniform("uLightDir");
  u.lightColor = p.Uniform("uLightColor");
  u.sky = p.Uniform("uSkyColor");
  u.ground = p.Uniform("uGroundColor");
  u.halfDir = p.Uniform("uHalfDir");
  u.specular = p.Uniform("uSpecular");
  u.occlusion = p.Uniform("uOcclusion");
  u.viewDir = p.Uniform("uViewDir");
  return true;
}

bool RenderSystem::EnsurePrograms() {
  if (programsTried_) return programsOk_;
  programsTried_ = true;
  // The three lit programs are built when a frame first needs them (EnsureLit): a software
  // rasteriser uses the per-vertex one, a GPU the per-pixel ones, and each costs a compile.
  const std::string meshVertex = shaders::MeshVertex();
  programsOk_ = unlit_.Build("Unlit", meshVertex.c_str(), shaders::kUnlitFragment) &&
                shadow_.Build("Shadow", meshVertex.c_str(), shaders::kShadowFragment) &&
                sprite_.Build("Sprite", shaders::kSpriteVertex, shaders::kSpriteFragment);
  if (!programsOk_) {
    Log::Error("The renderer cannot draw: its shader programs did not build");
    return false;
  }
  for (const ShaderProgram* p : {&unlit_, &sprite_}) {
    glUseProgram(p->id());
    glUniform1i(p->Uniform("uTexture"), 0);
  }
  loc_.unlitViewProj = unlit_.Uniform("uViewProj");
  loc_.shadowViewProj = shadow_.Uniform("uViewProj");
  loc_.spriteUvRect = sprite_.Uniform("uUvRect");
  loc_.spriteColor = sprite_.Uniform("uColor");
  GLuint bufs[2] = {0, 0};
  glGenBuffers(2, bufs);
  instanceBuffer_ = bufs[0];
  shadowBuffer_ = bufs[1];

  const float corners[8] = {0, 0, 1, 0, 0, 1, 1, 1};
  GLuint vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  spriteVao_ = vao;
  spriteVbo_ = vbo;
  glBindVertexArray(0);
  return true;
}

void RenderSystem::PrepareRender() {
  if (!engine_.drawsThisFrame()) return;
  // An overlay draws what the digest cannot see: with one, every frame is drawn.
  if (!overlays_.empty()) engine_.RequestRedraw();
  cameras_.assign(Camera::allCameras().begin(), Camera::allCameras().end());
  InsertionSort(cameras_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  if (lists_.size() < cameras_.size()) lists_.resize(cameras_.size());
  engine_.NoteVisible(lighting);
  engine_.NoteVisible(perVertexLighting);
  for (size_t i = 0; i < cameras_.size(); ++i) {
    DrawList& list = lists_[i];
    list.Clear();
    list.Collect(*cameras_[i]);
    engine_.NoteVisible(cameras_[i]->viewProjectionMatrix());
    engine_.NoteVisible(cameras_[i]->transform()->forward());
    for (const DrawGroup& g : list.groups()) {
      const Material& m = *g.material;
      // Whole words only: padding bytes would make equal frames differ.
      const uint64_t group[4] = {
          reinterpret_cast<uintptr_t>(g.mesh), reinterpret_cast<uintptr_t>(m.texture.get()),
          (uint64_t{g.instanceCount} << 32) | static_cast<uint32_t>(m.renderQueue),
          static_cast<uint64_t>(m.shader) | (uint64_t{m.transparent} << 8) |
              (uint64_t{m.doubleSided} << 9)};
      engine_.NoteVisible(group);
    }
    const auto& inst = list.instances();
    if (!inst.empty()) engine_.NoteVisible(inst.data(), inst.size() * sizeof(InstanceData));
  }
  for (const SpriteRenderer* sp : SpriteRenderer::ActiveSprites()) {
    const uint64_t sprite[2] = {
        reinterpret_cast<uintptr_t>(sp->sprite.get()),
        (static_cast<uint64_t>(static_cast<uint32_t>(sp->sortingOrder)) << 1) | sp->preserveAspect};
    engine_.NoteVisible(sprite);
    engine_.NoteVisible(sp->color);
  }
}

void RenderSystem::Render() {
  GpuResources::BeginPass();
  if (!engine_.drawsThisFrame()) {
    // Nobody sees this frame: draw nothing, but keep sending pictures ahead of their first
    // draw so the frame that is seen finds them there.
    Texture::UploadPending(kUploadsPerFrame);
    GpuResources::EndPass();
    return;
  }
  frame_ = {};
  if (EnsurePrograms()) {
    // 256x256 pictures with mipmaps take about a millisecond each on a software rasteriser.
    Texture::UploadPending(kUploadsPerFrame);
    glViewport(0, 0, engine_.config().screenWidth, engine_.config().screenHeight);
    // The cameras and their lists are those PrepareRender gathered for this frame.
    // The backdrop goes in behind the first camera's opaque geometry (see DrawCamera); without
    // a camera it is all there is.
    spritesDrawn_ = false;
    for (size_t i = 0; i < cameras_.size(); ++i) DrawCamera(*cameras_[i], lists_[i], i > 0);
    if (!spritesDrawn_) DrawSprites(false);
  }
  ResetState();
  for (size_t i = 0; i < overlays_.size(); ++i) {
    overlays_[i].draw();
    ResetState();
  }
  last_ = frame_;
  ++framesDrawn_;
  peak_.drawCalls = std::max(peak_.drawCalls, last_.drawCalls);
  peak_.instances = std::max(peak_.instances, last_.instances);
  peak_.triangles = std::max(peak_.triangles, last_.triangles);
  peak_.culled = std::max(peak_.culled, last_.culled);
  peak_.materials = std::max(peak_.materials, last_.materials);
  // Some mobile drivers stall on glGetError, so it is asked now and then, not every frame. A
  // browser not at all: WebGL puts its errors on the console itself, and the question waits for
  // its GPU process to carry out every command sent before it (up to 32 ms under SwiftShader).
  if (!GlReportsErrorsItself() && !reportedGlError_ && engine_.frameCount() % 64 == 1) {
    if (const GLenum err = glGetError(); err != GL_NO_ERROR) {
      reportedGlError_ = true;  // once: a broken driver must not flood the log
      Log::Error("OpenGL reported error 0x{:04x} while drawing frame {}",
                 static_cast<unsigned>(err), engine_.frameCount());
    }
  }
  GpuResources::EndPass();
}

void RenderSystem::DrawSprites(bool behindDepth) {
  spritesDrawn_ = true;
  sprites_.assign(SpriteRenderer::ActiveSprites().begin(), SpriteRenderer::ActiveSprites().end());
  if (sprites_.empty()) return;
  InsertionSort(sprites_, [](const SpriteRenderer* a, const SpriteRenderer* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  // Sprites lie on the far plane. Drawn after the opaque geometry, the depth test keeps them to
  // the pixels nothing covers (on a software rasteriser a full-screen picture is dear).
  if (behindDepth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(sprite_.id());
  glBindVertexArray(spriteVao_);
  const GLint uvRect = loc_.spriteUvRect, color = loc_.spriteColor;
  const float sw = static_cast<float>(std::max(engine_.config().screenWidth, 1));
  const float sh = static_cast<float>(std::max(engine_.config().screenHeight, 1));
  for (SpriteRenderer* s : sprites_) {
    // The built-in gradient is opaque: under an opaque colour nothing shows through, so no blend.
    if (!s->sprite && s->color.a >= 1.0f)
      glDisable(GL_BLEND);
    else
      glEnable(GL_BLEND);
    Texture* tex = s->sprite ? s->sprite.get() : SpriteRenderer::DefaultSprite().get();
    // Cover: show the centre part of the picture that has the screen's aspect.
    glm::vec4 rect(0, 0, 1, 1);
    if (s->sprite && s->preserveAspect && tex->width() > 0 && tex->height() > 0) {
      const float picAspect = static_cast<float>(tex->width()) / static_cast<float>(tex->height());
      const float screenAspect = sw / sh;
      if (picAspect > screenAspect) {
        rect.z = screenAspect / picAspect;
        rect.x = (1.0f - rect.z) * 0.5f;
      } else {
        rect.w = picAspect / screenAspect;
        rect.y = (1.0f - rect.w) * 0.5f;
      }
    }
    BindTexture(tex);
    glUniform4fv(uvRect, 1, glm::value_ptr(rect));
    glUniform4fv(color, 1, glm::value_ptr(s->color));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++frame_.drawCalls;
  }
}

void RenderSystem::DrawCamera(const Camera& camera, const DrawList& list, bool clearDepth) {
  if (clearDepth) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  drawList_ = &list;
  frame_.culled += static_cast<int>(list.culledCount());
  const auto& instances = list.instances();
  if (instances.empty()) return;

  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const size_t bytes = instances.size() * sizeof(InstanceData);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  } else {
    // Orphan the old storage so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());

  const glm::mat4 viewProj = camera.viewProjectionMatrix();
  const glm::vec3 lightDir = glm::normalize(lighting.keyDirection);
  // The highlight's half vector, taken once for the whole view (see the lit shader).
  const glm::vec3 halfDir = glm::normalize(lightDir - camera.transform()->forward());
  glUseProgram(unlit_.id());
  glUniformMatrix4fv(loc_.unlitViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUseProgram(shadow_.id());
  glUniformMatrix4fv(loc_.shadowViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  // The lit programs this camera's list needs, built at their first use.
  for (const DrawGroup& g : list.groups())
    if (g.material->shader == ShaderKind::Lit)
      EnsureLit(g.material->texture ? 0 : perVertexLighting ? 2 : 1);
  for (size_t i = 0; i < 3; ++i) {
    if (!LitProgram(i).valid()) continue;
    const LitUniforms& u = loc_.lit[i];
    glUseProgram(LitProgram(i).id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glUniform3fv(u.lightDir, 1, glm::value_ptr(lightDir));
    glUniform3fv(u.lightColor, 1, glm::value_ptr(lighting.keyColor));
    glUniform3fv(u.sky, 1, glm::value_ptr(lighting.skyColor));
    glUniform3fv(u.ground, 1, glm::value_ptr(lighting.groundColor));
    glUniform3fv(u.halfDir, 1, glm::value_ptr(halfDir));
    glUniform1f(u.specular, lighting.specular);
    glUniform3f(u.occlusion, lighting.floorY, lighting.occlusionHeight,
                std::clamp(lighting.occlusionStrength, 0.0f, 1.0f));
    if (u.viewDir >= 0) glUniform3fv(u.viewDir, 1, glm::value_ptr(camera.transform()->forward()));
  }

  // Opaque groups first (they come first in the list), writing depth; then the floor shadows,
  // depth-tested against them so the pile hides what lies under it (most of every blob: the
  // rasteriser rejects those pixels before shading them); then the alpha-blended pictures.
  const auto& groups = drawList_->groups();
  // Distinct materials, for the draw-call budget (draws per material in view): a pairwise look,
  // as a frame has a few dozen groups.
  for (size_t i = 0; i < groups.size(); ++i) {
    bool seen = false;
    for (size_t k = 0; k < i && !seen; ++k) seen = groups[k].material == groups[i].material;
    if (!seen) ++frame_.materials;
  }
  size_t firstTransparent = 0;
  while (firstTransparent < groups.size() && !groups[firstTransparent].material->transparent)
    ++firstTransparent;
  DrawGroups(0, firstTransparent);
  if (!spritesDrawn_) DrawSprites(true);
  DrawShadows();
  DrawGroups(firstTransparent, groups.size());
}

void RenderSystem::DrawGroups(size_t begin, size_t end) {
  if (begin >= end) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  GLuint currentProgram = 0;
  int blendState = -1, cullState = -1;
  Texture* currentTexture = nullptr;
  bool textureBound = false;
  for (size_t i = begin; i < end; ++i) {
    const DrawGroup& g = drawList_->groups()[i];
    Material& mat = *g.material;
    const int blend = mat.transparent ? 1 : 0;
    if (blend != blendState) {
      blendState = blend;
      if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
      } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
      }
    }
    const int cull = mat.doubleSided ? 0 : 1;
    if (cull != cullState) {
      cullState = cull;
      if (cull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
    }
    const GLuint program = mat.shader != ShaderKind::Lit ? unlit_.id()
                           : mat.texture                 ? lit_.id()
                           : perVertexLighting           ? litVertex_.id()
                                                         : litPlain_.id();
    if (!program) continue;  // its program did not build (said once)
    if (program != currentProgram) {
      glUseProgram(program);
      currentProgram = program;
    }
    if (!textureBound || mat.texture.get() != currentTexture) {
      currentTexture = mat.texture.get();
      BindTexture(currentTexture);
      textureBound = true;
    }
    if (!g.mesh->Bind()) continue;
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = static_cast<size_t>(g.firstInstance) * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c) {
      glEnableVertexAttribArray(kInstanceAttrib + c);
      glVertexAttribPointer(
          kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
          reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
      glVertexAttribDivisor(kInstanceAttrib + c, 1);
    }
    glEnableVertexAttribArray(kInstanceAttrib + 4);
    glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<void*>(base + offsetof(InstanceData, tint)));
    glVertexAttribDivisor(kInstanceAttrib + 4, 1);
    const GLsizei indexCount = static_cast<GLsizei>(g.mesh->indices.size());
    glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(g.instanceCount));
    ++frame_.drawCalls;
    frame_.instances += static_cast<int>(g.instanceCount);
    frame_.triangles += static_cast<int>(g.mesh->triangleCount() * g.instanceCount);
  }
}

void RenderSystem::DrawShadows() {
  shadows_.clear();
  const float opacity = std::clamp(lighting.shadowOpacity, 0.0f, 1.0f);
  const float fade = std::max(lighting.shadowFadeHeight, 1e-3f);
  if (opacity <= 0.0f) return;
  const glm::quat flat =
      glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));  // the quad faces up
  for (const DrawGroup& g : drawList_->groups()) {
    if (g.material->transparent || g.material->shader != ShaderKind::Lit) continue;
    const Bounds& b = g.mesh->bounds();
    for (uint32_t i = g.firstInstance; i < g.firstInstance + g.instanceCount; ++i) {
      const glm::mat4& m = drawList_->instances()[i].model;
      const glm::vec3 centre = glm::vec3(m * glm::vec4(b.center, 1.0f));
      // Lowest point of the piece's box: a tile lying flat sits right on the floor.
      const float lowest =
          centre.y - (std::abs(m[0].y) * b.extents.x + std::abs(m[1].y) * b.extents.y +
                      std::abs(m[2].y) * b.extents.z);
      const float h = lowest - lighting.floorY;
      if (h < -0.05f || h > fade) continue;
      const float k = 1.0f - std::clamp(h / fade, 0.0f, 1.0f);
      // Footprint: the box's extent across the floor (x and z).
      const float wx = std::abs(m[0].x) * b.extents.x + std::abs(m[1].x) * b.extents.y +
                       std::abs(m[2].x) * b.extents.z;
      const float wz = std::abs(m[0].z) * b.extents.x + std::abs(m[1].z) * b.extents.y +
                       std::abs(m[2].z) * b.extents.z;
      if (2.0f * std::max(wx, wz) > lighting.shadowMaxWidth) continue;
      const float d =
          2.0f * std::max(wx, wz) * lighting.shadowScale * (1.0f + 0.3f * std::max(h, 0.0f));
      glm::mat4 model = glm::mat4_cast(flat) * glm::mat4(glm::mat3(d));
      model[3] = glm::vec4(centre.x, lighting.floorY + 0.002f, centre.z, 1.0f);
      shadows_.push_back({model, glm::vec4(1.0f, 1.0f, 1.0f, opacity * k * k)});
    }
  }
  if (shadows_.empty() || !shadowQuad_->Bind()) return;
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  const size_t bytes = shadows_.size() * sizeof(InstanceData);
  if (bytes > shadowCapacity_) shadowCapacity_ = std::max(bytes, shadowCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), shadows_.data());
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kInstanceAttrib + c);
    glVertexAttribPointer(
        kInstanceAttrib + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
        reinterpret_cast<void*>(offsetof(InstanceData, model) + c * sizeof(glm::vec4)));
    glVertexAttribDivisor(kInstanceAttrib + c, 1);
  }
  glEnableVertexAttribArray(kInstanceAttrib + 4);
  glVertexAttribPointer(kInstanceAttrib + 4, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        reinterpret_cast<void*>(offsetof(InstanceData, tint)));
  glVertexAttribDivisor(kInstanceAttrib + 4, 1);
  // Over the floor and backdrop, under everything opaque that stands above them.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(shadow_.id());
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(shadowQuad_->indices.size()),
                          GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(shadows_.size()));
  ++frame_.drawCalls;
}

void RenderSystem::ResetState() {
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, engine_.config().screenWidth, engine_.config().screenHeight);
}

}  // namespace engine
