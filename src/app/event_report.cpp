/*
 * Polls the current GameManager once a frame and prints a JSON line when a level's play starts and
 * when it ends; selections arrive separately, through a static callback. BeginFrame checks for the
 * end first, then counts still frames with PileAtRest before handing over to ReportPlayStart.
 * started_ and ended_ hold the GameManager already reported, so neither line repeats for the same
 * instance.
 */
#include "app/event_report.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "app/autoplay_bot.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/sdl_platform.h"
#include "game/game_manager.h"

EventReport::EventReport(engine::Engine& engine, const engine::SdlPlatform* platform, Config config)
    : engine_(engine), platform_(platform), config_(config) {
  // The callback is static but captures this, so the destructor has to clear it: a later selection
  // would otherwise call into a destroyed report.
  GameManager::onCubeSelected = [this](const CubeObject& cube, int selected) { OnSelected(cube, selected); };
}

EventReport::~EventReport() { GameManager::onCubeSelected = nullptr; }

std::string EventReport::LevelEndLine(const GameManager& gm) {
  return fmt::format(
      "{{\"event\":\"level_end\",\"level\":{},\"random\":{},\"result\":\"{}\",\"score\":{},\"pieces\":{},"
      "\"taps\":{},\"game_seconds\":{:.1f}}}",
      gm.GetCurrentLevel(), gm.IsRandomMode() ? "true" : "false", gm.IsCompleted() ? "win" : "lose", gm.GetScore(),
      gm.allCubes.size(), gm.tapCount, gm.gameDuration);
}

void EventReport::Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), config_.out);
  // Flushed line by line, so a program reading a pipe gets the event while the game is still
  // running.
  std::fflush(config_.out);
}

void EventReport::BeginFrame() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  if (config_.levelEnds && gm->gameState == GameState::EndGame && ended_.get() != gm) {
    ended_ = engine::Ref<GameManager>(gm);
    Print(LevelEndLine(*gm));
  }
  if (started_.get() == gm || !gm->sceneStarted || !gm->IsGamePlaying()) {
    stillFrames_ = 0;
    return;
  }
  if (gm->isTutorial && !gm->targetCube) return;  // the hand has not chosen its piece yet
  // The still frames must be consecutive: after 14 of them, one moving frame puts the count back
  // to 0 and 15 more are needed.
  stillFrames_ = PileAtRest(*gm) ? stillFrames_ + 1 : 0;
  if (stillFrames_ < RestFrames) return;
  started_ = engine::Ref<GameManager>(gm);
  stillFrames_ = 0;
  ReportPlayStart(*gm);
}

bool EventReport::PileAtRest(const GameManager& gm) const {
  for (const auto& ref : gm.allCubes) {
    const CubeObject* c = ref.get();
    if (!c || c->IsCompleted() || c->IsSelecting() || !c->gameObject()->activeInHierarchy()) continue;
    const engine::Rigidbody* body = c->gameObject()->GetComponent<engine::Rigidbody>();
    // Only an awake body at RestSpeed or faster holds the report back; a piece without a body
    // counts as still, and an empty pile is at rest.
    if (body && !body->IsSleeping() && glm::length(body->velocity()) >= RestSpeed) return false;
  }
  return true;
}

void EventReport::ReportPlayStart(const GameManager& gm) {
  std::string targets;
  auto add = [&](const CubeObject& c) {
    glm::vec2 p;
    if (c.IsSelecting() || !AutoplayBot::VisiblePoint(gm, c, p)) return;
    // Without a platform the point stays in the game's own screen coordinates.
    float x = p.x, y = p.y;
    if (platform_) platform_->ScreenToWindow(p.x, p.y, x, y);
    if (!targets.empty()) targets += ',';
    targets += fmt::format("{{\"x\":{:.1f},\"y\":{:.1f},\"picture\":{}}}", x, y, c.GetImageIndex());
  };
  if (gm.isTutorial) {
    if (const CubeObject* t = gm.targetCube.get()) add(*t);
  } else {
    for (const auto& ref : gm.allCubes)
      if (const CubeObject* c = ref.get()) add(*c);
  }
  Print(fmt::format("{{\"event\":\"play_start\",\"level\":{},\"tutorial\":{},\"targets\":[{}]}}", gm.GetCurrentLevel(),
                    gm.isTutorial ? "true" : "false", targets));
}

void EventReport::OnSelected(const CubeObject& cube, int selected) {
  Print(fmt::format("{{\"event\":\"piece_selected\",\"picture\":{},\"selected\":{}}}", cube.GetImageIndex(), selected));
}
