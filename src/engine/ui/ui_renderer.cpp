/*
 * Uploads the atlas's changed pixels and draws a frame's UI mesh in as few calls as its page
 * changes allow. The first draw sets up the GL objects; each later one syncs the textures, merges
 * batches into runs, stages the vertices with their texture unit encoded in u, and issues the runs
 * in mesh order. The textures and their ready flags are parallel arrays indexed by atlas page and
 * belong to one atlas epoch. The calls need the GL context to be current.
 */
#include "engine/ui/ui_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <string>

#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

namespace {
// Up to kPageUnits atlas pages are bound at once, one a texture unit; a quad says which by the
// whole part of its u coordinate: u + 4·slot + 1 (the renderer adds it while uploading, so the
// mesh keeps plain coordinates). Taken from the vertex as it is, the slot is exact.
const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform int uCoverage;  // bit n: the page in unit n holds coverage, one byte a pixel
out vec2 vUv;
out vec4 vColor;
flat out int vSlot;
flat out int vCoverage;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
  float slot = floor(aUv.x * 0.25);
  vSlot = int(slot);
  vCoverage = (uCoverage >> vSlot) & 1;
  vUv = vec2(aUv.x - 4.0 * slot - 1.0, aUv.y);
  vColor = aColor;
}
)";

const char* kFragmentShader = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
flat in int vSlot;
flat in int vCoverage;
uniform sampler2D uPages[8];
out vec4 fragColor;
void main() {
  vec4 t;
  // GLSL ES 3.0 indexes sampler arrays only with constants.
  if (vSlot < 4) {
    if (vSlot < 2) t = vSlot == 0 ? texture(uPages[0], vUv) : texture(uPages[1], vUv);
    else t = vSlot == 2 ? texture(uPages[2], vUv) : texture(uPages[3], vUv);
  } else {
    if (vSlot < 6) t = vSlot == 4 ? texture(uPages[4], vUv) : texture(uPages[5], vUv);
    else t = vSlot == 6 ? texture(uPages[6], vUv) : texture(uPages[7], vUv);
  }
  if (vCoverage != 0) t = t.rrrr;  // white of that coverage, premultiplied
  fragColor = t * vColor;           // both premultiplied
}
)";

// Must agree with the size of uPages and its branches in the fragment shader, and with the length
// of Run::page; the coverage bit mask also has one bit for each of these units.
constexpr int kPageUnits = 8;

// A new page is cleared in strips of at most this many bytes.
constexpr size_t kClearBytes = 64 * 1024;

// The largest quad count a 16-bit index buffer can address.
constexpr size_t kMaxQuadsPerDraw = 65536 / 4;
}  // namespace

UIRenderer::~UIRenderer() {
  if (!initialised_) return;
  // The GL context may already be gone at shutdown; deleting names then is harmless.
  if (!textures_.empty())
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool UIRenderer::Init() {
  // Set before the build so that a failure is not taken for a first use; Draw then records it in
  // failed_ and does not try again.
  initialised_ = true;
  if (!program_.Build("UI", kVertexShader, kFragmentShader)) return false;
  uScreen_ = program_.Uniform("uScreen");
  uCoverage_ = program_.Uniform("uCoverage");
  glUseProgram(program_.id());
  // Sampler i reads texture unit i for good, so Draw only has to bind pages to units. glUniform1i
  // acts on the program in use, hence the glUseProgram before it.
  for (int i = 0; i < kPageUnits; ++i)
    glUniform1i(program_.Uniform(("uPages[" + std::to_string(i) + "]").c_str()), i);
  glUseProgram(0);

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                        reinterpret_cast<void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                        reinterpret_cast<void*>(offsetof(UIVertex, color)));
  // The element buffer binding is part of the vertex array's state, so it has to be made while
  // vao_ is bound; Draw then gets the indices back by binding vao_ alone.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBindVertexArray(0);
  return true;
}

// Brings the textures in step with the atlas in three steps: drop what belongs to an old epoch,
// create and clear the pages that are not ready, then send the pending regions. Clearing has to
// come before sending, or it would wipe the new pixels.
void UIRenderer::SyncTextures(UIAtlas& atlas) {
  // Coverage rows are one byte a pixel and need not be a multiple of four bytes long; the default
  // alignment of 4 would make GL read such rows skewed.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (atlas.epoch() != atlasEpoch_) {  // emptied and refilled: every page starts anew
    // Pixels of this epoch that went to another renderer cannot be had again: start afresh.
    if (atlas.sentThisEpoch()) atlas.RequestReset();
    atlasEpoch_ = atlas.epoch();
    // Texture names are reused for the pages that still exist and the surplus is deleted. Zeroing
    // ready_ makes the loop below allocate and clear each kept texture again, since a page's size
    // or format may differ now.
    const size_t keep = std::min(textures_.size(), static_cast<size_t>(atlas.pageCount()));
    if (textures_.size() > keep)
      glDeleteTextures(static_cast<GLsizei>(textures_.size() - keep), textures_.data() + keep);
    textures_.resize(keep);
    ready_.assign(keep, 0);
  }
  for (int i = 0; i < atlas.pageCount(); ++i) {
    const auto n = static_cast<size_t>(i);
    if (textures_.size() <= n) {
      GLuint t = 0;
      glGenTextures(1, &t);
      textures_.push_back(t);
      ready_.push_back(0);
    }
    if (ready_[n]) continue;
    ready_[n] = 1;
    // A page starts transparent: the padding between regions is what keeps them from bleeding.
    const UIAtlas::Page& p = atlas.page(i);
    const bool coverage = p.format == UIAtlas::Format::Coverage;
    const GLenum format = coverage ? GL_RED : GL_RGBA;
    glBindTexture(GL_TEXTURE_2D, textures_[n]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, p.width, p.height, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    const size_t rowBytes =
        static_cast<size_t>(p.width) * static_cast<size_t>(UIAtlas::BytesPerPixel(p.format));
    // The strip height follows from the row size: a page 1024 pixels wide takes 64 rows at a time
    // as coverage and 16 as RGBA. The lower bound of 1 covers rows longer than kClearBytes, which
    // would otherwise give a step of zero and an endless loop.
    const int rows = std::clamp(static_cast<int>(kClearBytes / rowBytes), 1, p.height);
    const std::vector<uint8_t> zeros(rowBytes * static_cast<size_t>(rows), 0);
    for (int y = 0; y < p.height; y += rows)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, p.width, std::min(rows, p.height - y), format,
                      GL_UNSIGNED_BYTE, zeros.data());
  }
  for (const UIAtlas::Upload& u : atlas.uploads()) {
    const bool coverage = atlas.page(u.page).format == UIAtlas::Format::Coverage;
    glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(u.page)]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, u.x, u.y, u.w, u.h, coverage ? GL_RED : GL_RGBA,
                    GL_UNSIGNED_BYTE, atlas.pixels(u));
  }
  // Comes after the loop because the atlas lets the pixels go here, and the uploads read them.
  atlas.UploadsSent();
}

int UIRenderer::Draw(const UIMesh& mesh, UIAtlas& atlas, int w, int h) {
  if (failed_) return 0;
  if (!initialised_ && !Init()) {
    failed_ = true;
    return 0;
  }
  // Runs before the early return, so new atlas regions reach the textures even in a frame that
  // draws nothing.
  SyncTextures(atlas);
  const auto& verts = mesh.vertices();
  if (verts.empty() || w <= 0 || h <= 0) return 0;

  // Runs of batches that together use at most kPageUnits pages draw in one call; each quad's
  // vertices carry its page's unit in u (see the shaders).
  runs_.clear();
  // Same indices as the mesh, so a run's firstQuad is valid in both. Vertices of a skipped batch
  // are not staged, and no run covers them.
  staged_.resize(verts.size());
  Run run;
  for (const UIBatch& b : mesh.batches()) {
    if (b.page < 0 || b.page >= static_cast<int>(textures_.size()) || b.quadCount == 0) continue;
    int slot = -1;
    for (int i = 0; i < run.pages; ++i)
      if (run.page[i] == b.page) slot = i;
    // A run is drawn as one unbroken range of quads, so a gap left by a skipped batch has to end
    // it.
    const bool contiguous = run.quads == 0 || run.firstQuad + run.quads == b.firstQuad;
    // A ninth distinct page finds no free unit and closes the run; a page the run already holds
    // reuses its slot however many pages are bound.
    if ((slot < 0 && run.pages == kPageUnits) || !contiguous) {
      runs_.push_back(run);
      run = Run{};
    }
    if (run.quads == 0) run.firstQuad = b.firstQuad;
    if (slot < 0) {
      slot = run.pages++;
      run.page[slot] = b.page;
    }
    run.quads += b.quadCount;
    // For slot 2 the shift is 9, so u 0.5 is staged as 9.5; the shader gets floor(9.5 / 4) = 2 and
    // 9.5 - 8 - 1 = 0.5 back. The extra 1 keeps a u slightly below 0 in its own slot.
    const float shift = 4.0f * static_cast<float>(slot) + 1.0f;
    const size_t v0 = static_cast<size_t>(b.firstQuad) * 4,
                 v1 = v0 + static_cast<size_t>(b.quadCount) * 4;
    for (size_t v = v0; v < v1 && v < verts.size(); ++v) {
      staged_[v] = verts[v];
      staged_[v].uv.x += shift;
    }
  }
  if (run.quads > 0) runs_.push_back(run);

  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = verts.size() * sizeof(UIVertex);
  // Growing at least doubles the buffer, so a slowly growing UI does not reallocate every frame.
  // The old contents are lost, which is fine as the whole mesh is sent below.
  if (bytes > vertexCapacity_) {
    vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), staged_.data());

  // The indices are the same for every slice, so the buffer only grows, up to 16384 quads, whose
  // last index is 65535.
  const size_t quads = std::min(mesh.quadCount(), kMaxQuadsPerDraw);
  if (quads > indexQuads_) {
    indexQuads_ = std::min(kMaxQuadsPerDraw, std::max(quads, indexQuads_ * 2));
    indices_.resize(indexQuads_ * 6);
    for (size_t q = 0; q < indexQuads_; ++q) {
      // Two triangles share the diagonal from corner 0 to corner 2: quad 1 gives 4, 5, 6 and 4, 6,
      // 7.
      const auto b = static_cast<uint16_t>(q * 4);
      const uint16_t idx[6] = {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                               b, static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3)};
      std::copy(idx, idx + 6, indices_.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices_.size() * sizeof(uint16_t)), indices_.data(),
                 GL_STATIC_DRAW);
  }

  glViewport(0, 0, w, h);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // The source factor is ONE because the shader's colours already hold their alpha; multiplying by
  // it again would darken translucent edges.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(program_.id());
  glUniform2f(uScreen_, static_cast<float>(w), static_cast<float>(h));

  int calls = 0;
  for (const Run& r : runs_) {
    // Bit i describes the page in unit i of this run: coverage pages in units 0 and 2 give 5. It
    // is rebuilt for each run because slots are handed out anew.
    int coverage = 0;
    for (int i = 0; i < r.pages; ++i) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(r.page[i])]);
      if (atlas.page(r.page[i]).format == UIAtlas::Format::Coverage) coverage |= 1 << i;
    }
    glUniform1i(uCoverage_, coverage);
    // Runs longer than the 16-bit index range are drawn in slices, each from its own base.
    for (uint32_t done = 0; done < r.quads;) {
      // A run of 20000 quads takes two calls, of 16384 and 3616 quads.
      const uint32_t n =
          std::min<uint32_t>(r.quads - done, static_cast<uint32_t>(kMaxQuadsPerDraw));
      const uint32_t first = r.firstQuad + done;
      // OpenGL ES 3.0 has no draw call with a base vertex, so the attribute pointers move to the
      // slice's first vertex instead and the indices start from 0 again. The offsets refer to
      // vbo_, which must still be bound to GL_ARRAY_BUFFER.
      glVertexAttribPointer(
          0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
          reinterpret_cast<void*>(first * 4 * sizeof(UIVertex) + offsetof(UIVertex, position)));
      glVertexAttribPointer(
          1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
          reinterpret_cast<void*>(first * 4 * sizeof(UIVertex) + offsetof(UIVertex, uv)));
      glVertexAttribPointer(
          2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
          reinterpret_cast<void*>(first * 4 * sizeof(UIVertex) + offsetof(UIVertex, color)));
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
      ++calls;
      done += n;
    }
  }
  // Counts down to unit 1 and leaves unit 0 to be made active and unbound last, so later code that
  // binds a texture without choosing a unit gets unit 0.
  for (int i = kPageUnits - 1; i > 0; --i) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  glActiveTexture(GL_TEXTURE0);
  // Leave the state as the 3D pass leaves it for whoever draws next.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return calls;
}

}  // namespace engine
