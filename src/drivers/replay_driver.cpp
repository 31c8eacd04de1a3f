/*
 * Turns script actions into pointer events, button clicks, screenshots and a quit at the frames
 * they name. BeginFrame first sends the queued steps of earlier taps and drags, then starts the
 * actions now due, which may queue further steps. The script is read strictly forward, so an
 * action listed behind one with a later frame waits for it.
 */
#include "drivers/replay_driver.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/sdl_platform.h"
#include "engine/ui/ui_system.h"

ReplayDriver::ReplayDriver(engine::Engine& engine, engine::SdlPlatform* platform,
                           InputScript script)
    : engine_(engine), platform_(platform), script_(std::move(script)) {}

glm::vec2 ReplayDriver::ToEngine(double x, double y) const {
  // In double the difference is exact, so a Y written from a float comes back as that float.
  return {static_cast<float>(x), static_cast<float>(engine::Screen::height() - y)};
}

void ReplayDriver::BeginFrame() {
  const uint64_t frame = engine_.frameCount() + 1;  // the frame about to run
  // Goes before the new actions, so the release of a tap from frame 10 reaches frame 11 ahead of a
  // press scripted for frame 11. erase returns the next element, which keeps the walk valid.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame <= frame) {
      engine_.InjectPointer(it->event);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  using Kind = InputAction::Kind;
  using Type = engine::PointerEvent::Type;
  while (next_ < script_.actions.size() && script_.actions[next_].frame <= frame) {
    const InputAction& a = script_.actions[next_++];
    switch (a.kind) {
      case Kind::Tap: {
        const glm::vec2 p = ToEngine(a.x1, a.y1);
        engine_.InjectPointer({Type::Down, 0, p});
        // The release waits one frame, so press and release are never injected in the same frame.
        pending_.push_back({frame + 1, {Type::Up, 0, p}});
        break;
      }
      case Kind::Drag: {
        const glm::vec2 p1 = ToEngine(a.x1, a.y1), p2 = ToEngine(a.x2, a.y2);
        engine_.InjectPointer({Type::Down, 0, p1});
        // A drag from x = 0 to x = 60 started in frame 10 moves to 10, 20 and so on up to 60 in
        // frames 11 to 16, and lets go in frame 17.
        constexpr int Steps = 6;
        for (int i = 1; i <= Steps; ++i)
          pending_.push_back({frame + static_cast<uint64_t>(i),
                              {Type::Move, 0, p1 + (p2 - p1) * (float(i) / Steps)}});
        pending_.push_back({frame + Steps + 1, {Type::Up, 0, p2}});
        break;
      }
      case Kind::Press: {
        engine::UISystem* ui = engine::UISystem::current();
        if (!ui || !ui->ClickButton(a.text)) {
          engine::Log::Error("Replay line {}: press {}: no visible button is bound to it", a.line,
                             a.text);
          // The script plays on after a failed press; the flag is not reset by later actions.
          failed_ = true;
        }
        break;
      }
      case Kind::Screenshot:
        if (platform_ && platform_->hasGL())
          platform_->RequestScreenshot(a.text, frame);
        else
          engine::Log::Error("Replay line {}: screenshot {}: this run draws nothing", a.line,
                             a.text);
        break;
      case Kind::Quit: engine_.Quit(); break;  // after this frame
      case Kind::Down:
      case Kind::Move:
      case Kind::Up: {
        const Type type = a.kind == Kind::Down   ? Type::Down
                          : a.kind == Kind::Move ? Type::Move
                                                 : Type::Up;
        // Raw events carry the script's own pointer id, while taps and drags use pointer 0.
        engine_.InjectPointer({type, a.pointerId, ToEngine(a.x1, a.y1)});
        break;
      }
    }
  }
}
