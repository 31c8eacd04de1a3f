/*
 * Carries a picture from pixels, an encoded image or a packaged name to a GL texture, putting off
 * the upload, and for packaged names the decoding too, until needed. Straight-alpha pixels are
 * premultiplied once on the way in and wait in pixels_ until GetGlTexture sends them, called for a
 * draw or by UploadPending. The upload queue holds weak references, so waiting there keeps no
 * picture alive. The mipmaps, wrap and keepPixels settings and the shared filtering and maxSide
 * are read during the upload, so a change made later does not reach a texture already sent.
 */
#include "engine/render/texture.h"

#include <GLES3/gl3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gpu_resources.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {

// GL_EXT_texture_filter_anisotropic (not in the ES 3.0 core header).
constexpr GLenum kTextureMaxAnisotropy = 0x84FE;
constexpr GLenum kMaxTextureMaxAnisotropy = 0x84FF;

// Adding 127 before the division rounds to the nearest step: 200 at alpha 128 gives 25727 / 255,
// stored as 100. Opaque pixels would come out unchanged, so they are skipped.
void Premultiply(std::vector<uint8_t>& px) {
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    if (a == 255) continue;
    for (size_t c = 0; c < 3; ++c) px[i + c] = static_cast<uint8_t>((px[i + c] * a + 127) / 255);
  }
}

float MaxAnisotropy() {
  // Negative means not asked yet; 0 is a final answer, that the driver lacks the extension.
  static float cached = -1.0f;
  if (cached >= 0.0f) return cached;
  const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!ext) return 0.0f;  // no context yet: asked again with the next texture
  cached = 0.0f;
  if (std::strstr(ext, "GL_EXT_texture_filter_anisotropic")) {
    GLfloat m = 0.0f;
    glGetFloatv(kMaxTextureMaxAnisotropy, &m);
    cached = std::min(m, 8.0f);
  }
  return cached;
}

}  // namespace

void Texture::QueryDriverLimits() { MaxAnisotropy(); }

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name) {
  // The sides are widened before they are multiplied, so a large picture cannot overflow int and
  // pass the check by accident.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    Log::Error("Cannot make the texture {}: {}x{} pixels need {} bytes, got {}", name, width,
               height, static_cast<long long>(width) * height * 4, rgba.size());
    return nullptr;
  }
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->name_ = std::move(name);
  t->pixels_ = std::move(rgba);
  Premultiply(t->pixels_);
  TrackForUpload(t);
  return t;
}

// Not queued for upload here: only Prefetch or a first use brings the picture in.
std::shared_ptr<Texture> Texture::FromResource(std::string name) {
  std::shared_ptr<Texture> t(new Texture());
  t->name_ = std::move(name);
  t->decodePending_ = true;
  return t;
}

void Texture::Decode() const {
  decodePending_ = false;
  if (auto image = Resources::LoadImage(name_);
      image && image->width > 0 && image->height > 0 &&
      image->pixels.size() ==
          static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 4) {
    width_ = image->width;
    height_ = image->height;
    pixels_ = std::move(image->pixels);
  } else {
    // A 1×1 picture keeps the size and the pixel count in agreement, so the later steps need no
    // failure case.
    width_ = height_ = 1;  // the loader has said what is wrong with the file
    pixels_ = {255, 255, 255, 255};
  }
  Premultiply(pixels_);
}

// Queuing a picture twice is harmless, as UploadPending passes over one that is already uploaded.
void Texture::Prefetch(const std::shared_ptr<Texture>& t) {
  if (t && !t->uploaded()) TrackForUpload(t);
}

void Texture::TrackForUpload(const std::shared_ptr<Texture>& t) {
  // Runs without a renderer (headless) never drain the list: drop the dead entries now and then.
  if (pendingUploads_.size() >= 64 && pendingUploads_.size() % 64 == 0)
    std::erase_if(pendingUploads_, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  pendingUploads_.push_back(t);
}

int Texture::UploadPending(int maxCount) {
  int done = 0;
  size_t i = 0;
  // Entries that are dead, uploaded or without pixels do not count towards maxCount, but i moves
  // past them, so the erase below drops them too. With maxCount 2 and a queue of dead, A, B, C, A
  // and B are sent, i ends at 3 and only C stays.
  for (; i < pendingUploads_.size() && done < maxCount; ++i) {
    if (auto t = pendingUploads_[i].lock();
        t && !t->uploaded() && (t->decodePending_ || !t->pixels_.empty())) {
      t->GetGlTexture();
      ++done;
    }
  }
  pendingUploads_.erase(pendingUploads_.begin(),
                        pendingUploads_.begin() + static_cast<std::ptrdiff_t>(i));
  return done;
}

// Takes over stb's buffer: copies it, then frees it. It must hold four channels per pixel, which
// both callers get by passing 4 to stb; n only receives the file's own channel count.
std::shared_ptr<Texture> Texture::FromDecoded(unsigned char* data, int w, int h,
                                              const std::string& name) {
  std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return FromPixels(w, h, std::move(px), name);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  int w = 0, h = 0, n = 0;
  // Sets this thread's flip flag to off, so that the top row comes first.
  stbi_set_flip_vertically_on_load_thread(0);
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Cannot load the texture {}: {}", path,
               stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return nullptr;
  }
  return FromDecoded(data, w, h, path);
}

std::shared_ptr<Texture> Texture::LoadFromMemory(const void* bytes, size_t size,
                                                 const std::string& name) {
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load_thread(0);
  unsigned char* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes),
                                              static_cast<int>(size), &w, &h, &n, 4);
  if (!data) {
    Log::Error("Cannot load the texture {}: {}", name,
               stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    return nullptr;
  }
  return FromDecoded(data, w, h, name);
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = [] {
    auto t = FromPixels(1, 1, {255, 255, 255, 255}, "white");
    t->mipmaps = false;
    t->keepPixels = true;
    return t;
  }();
  return white;
}

std::shared_ptr<Texture> Texture::VerticalGradient(int width, int height, glm::vec4 top,
                                                   glm::vec4 bottom) {
  width = std::max(width, 1);
  // Two rows at least, or the division by height - 1 below would be by zero.
  height = std::max(height, 2);
  std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    // Smoothstep so the ends flatten out instead of showing a visible band.
    float t = static_cast<float>(y) / static_cast<float>(height - 1);
    t = t * t * (3.0f - 2.0f * t);
    const glm::vec4 c = glm::clamp(glm::mix(top, bottom, t), 0.0f, 1.0f);
    for (int x = 0; x < width; ++x) {
      uint8_t* p =
          &px[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
    }
  }
  auto t = FromPixels(width, height, std::move(px), "gradient");
  t->mipmaps = false;
  return t;
}

Texture::~Texture() {
  // The generation goes along because a GL name means something only in the context that made it.
  GpuResources::QueueDelete(GpuResources::Kind::Texture, glName_, glGeneration_);
}

// Undoes the premultiplication: 200 at alpha 128 is stored as 100 and reads back as 100 / 128,
// about 0.78. The lower the alpha, the coarser the colour that comes back; at alpha 0 it is lost,
// hence the early return.
glm::vec4 Texture::GetPixel(int x, int y) const {
  EnsureDecoded();
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0.0f);
  const uint8_t* p =
      &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
  const float a = p[3] / 255.0f;
  if (a <= 0.0f) return glm::vec4(0.0f);
  return {std::min(p[0] / 255.0f / a, 1.0f), std::min(p[1] / 255.0f / a, 1.0f),
          std::min(p[2] / 255.0f / a, 1.0f), a};
}

// Picks the largest power of two within reach. Drawn at 80 pixels, the nearest level reaches 113
// and gives 64, while trilinear reaches 160 and gives 128. The bound on side ends the loop even
// for an infinite size.
int Texture::LargestSampledSide(float largestDrawnPx, bool trilinear) {
  const float reach = largestDrawnPx * (trilinear ? 2.0f : std::sqrt(2.0f));
  int side = 1;
  while (static_cast<float>(side) * 2.0f <= reach && side < (1 << 24)) side *= 2;
  return side;
}

// A 512×256 picture with maxSide 128 goes through 256×128 to 128×64. Halving needs two pixels each
// way, so a picture one pixel high stays as it is, however wide.
std::vector<uint8_t> Texture::HalvedToFit(std::vector<uint8_t> rgba, int& width, int& height,
                                          int maxSide) {
  if (maxSide < 1) return rgba;
  while ((width > maxSide || height > maxSide) && width >= 2 && height >= 2)
    rgba = HalvePixels(rgba, width, height, 4, false);
  return rgba;
}

// A name from an earlier context counts as not uploaded, which makes GetGlTexture send the pixels
// again if they were kept.
bool Texture::uploaded() const {
  return glName_ != 0 && glGeneration_ == GpuResources::generation();
}

// An upload leaves the new texture bound to the active unit, but a repeat call returns the name
// without binding, so callers have to bind it themselves.
uint32_t Texture::GetGlTexture() {
  assert(GpuResources::inRenderPhase() && "GL is only called in the render phase");
  if (uploaded()) return glName_;
  EnsureDecoded();
  if (pixels_.empty()) return 0;  // uploaded into a context that is gone; nothing left to send
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // The picture keeps its own size (width(), the pixel reads): only what is sent shrinks.
  int sendW = width_, sendH = height_;
  std::vector<uint8_t> reduced;
  // Without mipmaps the picture is sent at full size, whatever maxSide says.
  if (mipmaps && maxSide > 0 && (width_ > maxSide || height_ > maxSide))
    reduced = HalvedToFit(pixels_, sendW, sendH, maxSide);
  const std::vector<uint8_t>& source = reduced.empty() ? pixels_ : reduced;
  // GL's first row is the bottom one: send the rows in reverse so uv (0,0) is bottom-left.
  const size_t row = static_cast<size_t>(sendW) * 4;
  std::vector<uint8_t> flipped(source.size());
  for (int y = 0; y < sendH; ++y)
    std::memcpy(&flipped[static_cast<size_t>(sendH - 1 - y) * row],
                &source[static_cast<size_t>(y) * row], row);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sendW, sendH, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               flipped.data());
  const GLint wrapMode = wrap == Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // A 1×1 picture has no smaller levels. The branch without mipmaps must set a plain filter, since
  // GL's default one expects a full mip chain and the texture would be incomplete.
  if (mipmaps && (sendW > 1 || sendH > 1)) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    filtering.trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    // Where the extension is missing the limit is 0, so the parameter, unknown to that driver, is
    // not set.
    if (const float aniso = std::min(MaxAnisotropy(), filtering.maxAnisotropy); aniso > 1.0f)
      glTexParameterf(GL_TEXTURE_2D, kTextureMaxAnisotropy, aniso);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glName_ = name;
  glGeneration_ = GpuResources::generation();
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  if (!keepPixels) std::vector<uint8_t>().swap(pixels_);
  return glName_;
}

}  // namespace engine
