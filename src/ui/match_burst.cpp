/*
 * Animates a fixed set of images bursting from one point. Play gives each particle a velocity,
 * spin and size and sets the clock to zero; Update advances them by frame time until the life runs
 * out, then puts the clock back to -1, which means idle. Particles and motions are paired by
 * index.
 */
#include "ui/match_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

void MatchBurst::Play(glm::vec2 canvasPoint) {
  // A fixed little generator: every burst differs, none depends on the game's random draws.
  auto next = [this] {
    // These xorshift steps never turn a nonzero state into zero, so the nonzero starting seed
    // keeps the sequence going.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ % 10000u) / 10000.0f;
  };
  motion_.resize(particles.size());
  const float n = static_cast<float>(std::max<size_t>(particles.size(), 1));
  for (size_t i = 0; i < particles.size(); ++i) {
    engine::Image* p = particles[i].get();
    if (!p) continue;
    // Each particle strays within 0.8 of its own slice of the circle: with 12 particles, less than
    // 24 of 30 degrees.
    const float angle = (static_cast<float>(i) + next() * 0.8f) / n * 6.2831853f;
    const float speed = MinSpeed + (MaxSpeed - MinSpeed) * next();
    motion_[i] = {{std::cos(angle) * speed, std::sin(angle) * speed},
                  (next() - 0.5f) * 720.0f,
                  0.7f + 0.6f * next()};
    p->rectTransform()->anchoredPosition = canvasPoint;
    p->transform()->localScale = glm::vec3(motion_[i].size);
    p->color.a = 1.0f;
    p->gameObject()->SetActive(true);
  }
  if (engine::Image* f = flash.get()) {
    f->rectTransform()->anchoredPosition = canvasPoint;
    f->transform()->localScale = glm::vec3(FlashFrom);
    f->color.a = 0.9f;
    f->gameObject()->SetActive(true);
  }
  time_ = 0.0f;
  ++bursts_;
}

void MatchBurst::Update() {
  if (time_ < 0.0f) return;
  const float dt = engine::Time::deltaTime();
  time_ += dt;
  const float t = std::min(time_ / LifeSeconds, 1.0f);
  // The exponential makes the velocity decay equally over a second at any frame rate; with a drag
  // of 4.5 about 1% is left.
  const float keep = std::exp(-Drag * dt);
  if (engine::Image* f = flash.get(); f && f->gameObject()->activeSelf()) {
    const float u = std::min(time_ / FlashSeconds, 1.0f);
    f->transform()->localScale =
        glm::vec3(FlashFrom + (FlashTo - FlashFrom) * (1.0f - (1.0f - u) * (1.0f - u)));
    f->color.a = 0.9f * (1.0f - u);
    if (u >= 1.0f) f->gameObject()->SetActive(false);
  }
  for (size_t i = 0; i < particles.size() && i < motion_.size(); ++i) {
    engine::Image* p = particles[i].get();
    if (!p) continue;
    Motion& m = motion_[i];
    engine::RectTransform* rt = p->rectTransform();
    rt->anchoredPosition += m.velocity * dt;
    m.velocity *= keep;
    p->transform()->localScale = glm::vec3(m.size * (1.0f - 0.6f * t));
    p->transform()->SetLocalEulerAngles(
        {0.0f, 0.0f, p->transform()->localEulerAngles().z + m.spin * dt});
    // Opaque for the first half of the life, then linear: at t = 0.75 alpha is 0.5.
    p->color.a = t < 0.5f ? 1.0f : 1.0f - (t - 0.5f) * 2.0f;
    if (t >= 1.0f) p->gameObject()->SetActive(false);
  }
  if (t >= 1.0f) time_ = -1.0f;
}
