#pragma once
// A short burst of confetti where a match's three pieces meet: a white ring swells from the
// point while the particles fly out, slow down, shrink and fade within half a second. The particles
// are images made with the burst (the scene builds them) and only moved while a burst plays; a new
// burst takes them over from wherever they are.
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
  static constexpr float MinSpeed = 700.0f,
                         MaxSpeed = 1400.0f;                // canvas units a second at the start
  static constexpr float FlashSeconds = 0.3f;               // the white ring swells and fades
  static constexpr float FlashFrom = 0.3f, FlashTo = 2.4f;  // its scale, start to end
  static constexpr float Drag = 4.5f;                       // speed lost per second, as a fraction

  std::vector<engine::Ref<engine::Image>> particles;  // set by the scene, hidden until a burst
  engine::Ref<engine::Image> flash;  // a soft white ring at the point; may be empty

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
