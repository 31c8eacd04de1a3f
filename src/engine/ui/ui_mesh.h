#pragma once
// The UI pass's vertex data for one frame: screen-space quads (four vertices each: bottom-left,
// top-left, top-right, bottom-right), colours premultiplied by alpha, grouped into batches that
// share one atlas page. Built on the CPU by the UISystem's tree walk (so it can be checked
// without GL) and drawn by UIRenderer. The vectors keep their capacity from frame to frame:
// once the UI has been drawn once, building it again allocates nothing.

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/ui_rect.h"

namespace engine {

class UIResources;

struct UIVertex {
  glm::vec2 position;  // screen pixels
  glm::vec2 uv;
  uint32_t color;  // RGBA8, premultiplied, little-endian bytes r, g, b, a
};

struct UIBatch {
  int page = 0;  // atlas page
  uint32_t firstQuad = 0;
  uint32_t quadCount = 0;
};

// An RGBA colour (0..1, straight alpha) times an opacity, packed premultiplied.
uint32_t PackPremultiplied(glm::vec4 rgba, float opacity = 1.0f);

class UIMesh {
 public:
  void Clear() {
    vertices_.clear();
    batches_.clear();
  }
  // Corners in the order bottom-left, top-left, top-right, bottom-right.
  void AddQuad(int page, const glm::vec2 pos[4], const glm::vec2 uv[4], const uint32_t color[4]);
  void AddQuad(int page, const glm::vec2 pos[4], glm::vec2 uvMin, glm::vec2 uvMax, uint32_t color);

  const std::vector<UIVertex>& vertices() const { return vertices_; }
  const std::vector<UIBatch>& batches() const { return batches_; }
  size_t quadCount() const { return vertices_.size() / 4; }

 private:
  std::vector<UIVertex> vertices_;
  std::vector<UIBatch> batches_;
};

// What a Graphic needs to add its quads: where its local space lands on screen, its rect, the
// opacity of the groups above it and the canvas scale.
struct UIDrawContext {
  UIMesh* mesh = nullptr;
  UIResources* resources = nullptr;
  glm::mat4 localToScreen{1.0f};
  UIRect rect;
  float groupAlpha = 1.0f;
  float scaleFactor = 1.0f;  // screen pixels per canvas unit, canvas scale only
  // The element maps to the screen by a translation and uniform scale alone (no rotation):
  // text can snap its glyphs to whole pixels.
  bool axisAligned = true;

  glm::vec2 ToScreen(glm::vec2 local) const {
    return glm::vec2(localToScreen * glm::vec4(local, 0.0f, 1.0f));
  }
  // A quad covering `local` (element space) with texture corners uvMin (bottom-left) and uvMax.
  void AddRect(int page, const UIRect& local, glm::vec2 uvMin, glm::vec2 uvMax,
               uint32_t color) const;
};

}  // namespace engine
