#pragma once
// A short burst of confetti where a match's three pieces meet: the particles fly out from a
// canvas point, slow down, shrink and fade within half a second. The particles are images made
// with the burst (the scene builds them) and only moved while a burst plays; a new burst takes
// them over from wherever they are.
//
// Depends on the UI toolkit only. Positions are canvas units about the canvas centre, as the
// level controller's WorldToCanvasPoint gives them.

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Image;
}

class MatchBurst : public engine::ComponentOf<MatchBurst> {
 public:
  ENGINE_COMPONENT_NAME(MatchBurst)
  static constexpr float LifeSeconds = 0.55f;
  static constexpr float MinSpeed = 520.0f, MaxSpeed = 1050.0f;  // canvas units a second at the start
  static constexpr float Drag = 4.5f;                            // speed lost per second, as a fraction

  std::vector<engine::Ref<engine::Image>> particles;  // set by the scene, hidden until a burst

  void Play(glm::vec2 canvasPoint);
  bool IsPlaying() const { return time_ >= 0.0f; }
  int burstCount() const { return bursts_; }

 protected:
  void Update() override;

 private:
  struct Motion {
    glm::vec2 velocity{0.0f};
    float spin = 0.0f;  // degrees a second
    float size = 1.0f;
  };
  std::vector<Motion> motion_;
  float time_ = -1.0f;
  int bursts_ = 0;
  uint32_t seed_ = 0x9E3779B9u;
};
