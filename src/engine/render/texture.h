#pragma once
// A 2D RGBA8 picture for materials, sprites and the UI, from pixels or an image file (PNG, JPEG
// through stb_image).
//
// Pictures of the packaged resources can wait undecoded until their first use (FromResource).
// The CPU pixels are kept until the first GL use, which happens lazily in the render phase
// (GetGlTexture) or a few a frame ahead of it (UploadPending); after the upload they are freed
// unless keepPixels is set. Headless runs never upload, so textures and
// materials work there without a GL context. Colour is stored premultiplied by alpha, which keeps
// mipmaps and linear filtering free of dark fringes; shaders blend with (ONE, ONE_MINUS_SRC_ALPHA).
// Pixel rows are given top row first, as image files store them; after the upload texture
// coordinate (0,0) is the picture's bottom-left corner.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class Texture {
 public:
  enum class Wrap { Clamp, Repeat };

  // `rgba` holds width × height × 4 bytes, straight (not premultiplied) alpha, top row first.
  // Null with an error line when the size and the byte count disagree.
  static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba,
                                             std::string name = "pixels");
  // Reads an image file; null with one error line naming the file when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // Decodes an encoded image held in memory; `name` is used in the error line.
  static std::shared_ptr<Texture> LoadFromMemory(const void* data, size_t size,
                                                 const std::string& name);
  // A packaged picture (Resources::LoadImage(name)) decoded only when it is first needed: drawn,
  // sent ahead by Prefetch, or its size or pixels asked for. Until then it holds no pixels, so a
  // run that never shows it never decodes it. One that cannot be read logs the loader's error at
  // that moment and becomes a 1×1 white picture.
  static std::shared_ptr<Texture> FromResource(std::string name);
  // Queues the texture for UploadPending (decoding it there first when it waits for that).
  static void Prefetch(const std::shared_ptr<Texture>& t);
  // False while a FromResource texture waits for its first use.
  bool decoded() const { return !decodePending_; }
  // Asks the driver's limits that uploads use, once, while the context is new: a query is a
  // wait for the GPU to finish what it was sent (in a browser, for its GPU process), which at
  // start-up costs nothing and after the first frame costs a whole frame.
  static void QueryDriverLimits();
  // A shared 1×1 white texture (materials without a texture sample it).
  static const std::shared_ptr<Texture>& White();
  // A soft vertical gradient from `top` to `bottom` (the default background sprite).
  static std::shared_ptr<Texture> VerticalGradient(int width, int height, glm::vec4 top,
                                                   glm::vec4 bottom);

  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const {
    EnsureDecoded();
    return width_;
  }
  int height() const {
    EnsureDecoded();
    return height_;
  }
  const std::string& name() const { return name_; }
  // Premultiplied RGBA, top row first; empty once uploaded (unless keepPixels).
  const std::vector<uint8_t>& pixels() const {
    EnsureDecoded();
    return pixels_;
  }
  // Straight-alpha colour of one pixel (x from the left, y from the top) while the pixels are
  // still on the CPU; transparent black outside the picture or after the upload.
  glm::vec4 GetPixel(int x, int y) const;

  bool mipmaps = true;  // mipmapped filtering keeps small, tilted pictures sharp and calm
  // How mipmapped textures are filtered when they shrink, for every upload from then on:
  // trilinear and anisotropic by default; a software rasteriser is better off with the nearest
  // mip level sampled bilinearly, which costs about a third less per picture pixel.
  struct Filtering {
    bool trilinear;
    float maxAnisotropy;  // 1 = none; capped by the driver's limit
  };
  static inline Filtering filtering{true, 8.0f};
  // Mipmapped pictures with a side above this (pixels; 0 = no limit) are sent from their first
  // mip level that fits, made on the CPU: the levels above are never sampled when no picture is
  // drawn larger than LargestSampledSide allows, so they would only take memory (on a software
  // rasteriser, main memory: 20 pictures of 256² hold 7 MB, of 128² 1.7 MB).
  static inline int maxSide = 0;
  // The side of the largest mip level that is ever sampled (a power of two, at least 1) when a
  // picture is drawn at most `largestDrawnPx` pixels across: with the nearest level filtered
  // (trilinear false) the level nearest in size, up to √2 times the drawn size; trilinear also
  // blends in the next larger, up to twice the drawn size.
  static int LargestSampledSide(float largestDrawnPx, bool trilinear);
  // Premultiplied RGBA pixels (width × height × 4 bytes) halved in 2×2 boxes, as a mip chain's
  // next level, until neither side exceeds maxSide (an odd last row or column is dropped);
  // width and height are updated. Unchanged when they already fit or maxSide is below 1.
  static std::vector<uint8_t> HalvedToFit(std::vector<uint8_t> rgba, int& width, int& height,
                                          int maxSide);
  Wrap wrap = Wrap::Clamp;
  // Keeps the CPU copy after the upload, so the texture survives a new GL context (the shared
  // built-in textures do; pictures let it go to save memory).
  bool keepPixels = false;

  // Render phase only: the GL texture name, uploading the pixels at the first call.
  uint32_t GetGlTexture();
  bool uploaded() const;
  // Render phase only: uploads up to `maxCount` textures that have not been drawn yet, oldest
  // first, so that a level's pictures reach the GPU during the quiet frames before it starts
  // instead of all in its first frame. Returns how many were uploaded.
  static int UploadPending(int maxCount);

 private:
  Texture() = default;
  static void TrackForUpload(const std::shared_ptr<Texture>& t);
  static inline std::vector<std::weak_ptr<Texture>> pendingUploads_;
  static std::shared_ptr<Texture> FromDecoded(unsigned char* data, int w, int h,
                                              const std::string& name);

  void EnsureDecoded() const {
    if (decodePending_) Decode();
  }
  void Decode() const;

  // Filled in by the first use of a FromResource texture (hence mutable: reading the size of a
  // picture is what decodes it).
  mutable int width_ = 0;
  mutable int height_ = 0;
  mutable bool decodePending_ = false;
  std::string name_;
  mutable std::vector<uint8_t> pixels_;
  uint32_t glName_ = 0;
  uint32_t glGeneration_ = 0;
};

}  // namespace engine
