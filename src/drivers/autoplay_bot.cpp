#include "drivers/autoplay_bot.h"

#include <fmt/format.h>
#include <algorithm>
#include <map>

#include "drivers/event_report.h"
#include "drivers/level_end_line.h"
#include "drivers/popup_text_field.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"
#include "game/game_probe.h"
#include "game/touch_handler.h"
#include "ui/end_panel.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"

AutoplayBot::AutoplayBot(engine::Engine& engine, Config config) : engine_(engine), config_(config) {
  if (config_.model == Config::Model::Human) human_.emplace(config_.playerSeed);
}

void AutoplayBot::BeginFrame() {
  LateReport();
  if (engine_.quitRequested()) return;
  const GameProbe level = GameProbe::Current();
  // Nothing to tap until the scene has started and shown its first frame.
  if (!level || !level.sceneStarted() || engine::Time::timeAsDouble() < nextActionTime_) return;
  Act(level);
}

void AutoplayBot::LateReport() {
  // A refused level ends the run as a failure: a bot that went on would hide it behind the
  // levels after it.
  if (!failed_ && !GameManager::lastRefusedFile.empty()) {
    failed_ = true;
    engine::Log::Error("Autoplay stops: the level file {} was refused",
                       GameManager::lastRefusedFile);
    engine_.Quit();
    return;
  }
  const GameProbe level = GameProbe::Current();
  if (!level || level.gameState() != GameState::EndGame || reported_.get() == level.game()) return;
  reported_ = engine::Ref<GameManager>(level.game());
  ++levelsEnded_;
  std::fputs((LevelEndLine(level) + "\n").c_str(), config_.out);
  std::fflush(config_.out);
  if (config_.levels > 0 && levelsEnded_ >= config_.levels) engine_.Quit();
}

bool AutoplayBot::PressButton(const char* handler) {
  engine::UISystem* ui = engine::UISystem::current();
  if (!ui) return false;
  auto b = ui->FindButton(handler, false);
  if (!b) return false;
  TapAt(b.screenCenter);
  return true;
}

void AutoplayBot::TapAt(glm::vec2 p) {
  // Press and release in one frame: the release's ray then sees the pile exactly as the choice
  // did (a selected piece spinning nearby could otherwise turn into the way and be put back).
  engine_.InjectPointer({engine::PointerEvent::Type::Down, 0, p});
  engine_.InjectPointer({engine::PointerEvent::Type::Up, 0, p});
  nextActionTime_ = engine::Time::timeAsDouble() + config_.pace;
}

bool AutoplayBot::ClosePopups() {
  UIManager* manager = UIManager::Instance();
  if (!manager) return false;
  if (closing_ && !closing_->gameObject()->activeInHierarchy()) closing_.reset();
  for (const auto& ref : manager->popups) {
    UIPopup* popup = ref.get();
    if (!popup || !popup->gameObject()->activeInHierarchy()) continue;
    if (popup == closing_.get()) return true;  // still playing its closing effects
    // Every popup's close button is bound to its Hide; a question has a "no" instead.
    const std::string name = popup->TypeName();
    if (!PressButton((name + ".Hide").c_str()) && !PressButton((name + ".OnClickNo").c_str())) {
      nextActionTime_ =
          engine::Time::timeAsDouble() + 0.1;  // still opening: its buttons are not visible yet
      return true;
    }
    closing_ = engine::Ref<UIPopup>(popup);
    std::fputs(fmt::format("{{\"event\":\"popup_closed\",\"popup\":\"{}\"{}}}\n", name,
                           PopupTextField(*popup))
                   .c_str(),
               config_.out);
    std::fflush(config_.out);
    return true;
  }
  return false;
}

void AutoplayBot::Act(const GameProbe& level) {
  GameManager& gm = *level.game();
  const GameSceneRefs& scene = level.scene();
  // The ads sandbox's overlays sit above everything: answer the consent form and close test
  // ads as a player would (headless runs answer them by themselves).
  for (const char* overlay : {"AdOverlay.OnClickConsent", "AdOverlay.OnClickClose"})
    if (PressButton(overlay)) return;
  if (ClosePopups()) return;
  // Screens first: whatever button moves the game on.
  if (scene.startPanel && scene.startPanel->gameObject()->activeInHierarchy()) {
    if (!PressButton("StartPanel.OnClickStartGame")) {
      scene.startPanel->OnClickStartGame();  // no visible button (a screen without its UI)
      nextActionTime_ = engine::Time::timeAsDouble() + config_.pace;
    }
    return;
  }
  if (level.gameState() == GameState::EndGame) {
    if (scene.endPanel && scene.endPanel->gameObject()->activeInHierarchy() &&
        !PressButton("EndPanel.OnClickNext")) {
      scene.endPanel->OnClickNext();
      nextActionTime_ = engine::Time::timeAsDouble() + config_.pace;
    }
    return;
  }
  if (!gm.IsGamePlaying()) return;
  // The first piece waits for the pile to come to rest, as --events' play_start does: a tap
  // before it would make that line describe the pile with a piece already lifted out.
  if (settledLevel_.get() != &gm) {
    restFrames_ = EventReport::PileAtRest(level) ? restFrames_ + 1 : 0;
    if (restFrames_ < EventReport::RestFrames) return;
    settledLevel_ = engine::Ref<GameManager>(&gm);
    restFrames_ = 0;
  }
  glm::vec2 p;
  // A hint showing: tap what the hand points at.
  if (level.hintCube() && VisiblePoint(gm, *level.hintCube(), p)) {
    searchSteps_ = 0;
    TapAt(p);
    return;
  }
  const bool pressedAtThisCount = hintLevel_.get() == &gm && hintsAtPress_ == level.hintsLeft();
  const bool wantHint = !level.isTutorial() && level.hintsLeft() > 0 && !pressedAtThisCount &&
                        (config_.hintFirst || searchSteps_ >= 3);
  if (wantHint && PressButton("PlayPanel.OnClickHint")) {
    hintLevel_ = engine::Ref<GameManager>(&gm);
    hintsAtPress_ = level.hintsLeft();
    ++hintsUsed_;
    return;
  }
  const bool found = ChooseTap(level, p);
  // A person takes the copy found near where the eyes are (and, now and then, the piece beside
  // it that only looks like one).
  const bool collecting =
      human_ && found && !level.isTutorial() && !level.currentComboCubes().empty();
  if (collecting) Nearest(level, true, lastTap_, p);
  if (StillLooking(level, p, found)) return;
  if (found) {
    searchSteps_ = 0;
    if (collecting && human_->WrongTap(Survey(level, p))) Nearest(level, false, p, p);
    lastTap_ = p;
    TapAt(p);
    return;
  }
  // Nothing useful in sight: turn the view, and now and then zoom out to see more.
  ++searchSteps_;
  const bool zoom = searchSteps_ % 6 == 0;
  if (zoom ? PressButton("PlayPanel.OnClickZoomOut") : PressButton("PlayPanel.OnClickRotateLeft"))
    return;
  if (zoom)
    gm.ZoomOut();
  else
    gm.RotateLeft();
  nextActionTime_ = engine::Time::timeAsDouble() + 0.2;
}

bool AutoplayBot::StillLooking(const GameProbe& level, glm::vec2 target, bool found) {
  if (!human_ || level.isTutorial()) return false;
  if (looked_) {  // the look is over: act on what is in sight now
    looked_ = false;
    return false;
  }
  const SearchScene scene = Survey(level, target);
  const double seconds = found ? human_->TapSeconds(scene) : human_->ScanSeconds(scene);
  looked_ = true;
  nextActionTime_ = engine::Time::timeAsDouble() + seconds;
  return true;
}

SearchScene AutoplayBot::Survey(const GameProbe& level, glm::vec2 target) const {
  const GameManager& gm = *level.game();
  const engine::Camera* camera = level.scene().camera3d.get();
  const int32_t wanted =
      level.currentComboCubes().empty() ? -1 : level.currentComboCubes().front()->GetImageIndex();
  SearchScene scene;
  scene.objects = !level.allCubes().empty() && level.allCubes().front() &&
                  level.allCubes().front()->objectType == ObjectType::CommonObject;
  scene.copies = wanted < 0 ? -1 : 0;
  std::map<int32_t, int> pictures;
  double hidden = 0.0, width = 0.0;
  engine::Physics::SyncTransforms();
  for (const auto& ref : level.allCubes()) {
    CubeObject* c = ref.get();
    glm::vec2 p;
    if (!c || c->IsSelecting() || !gm.ReachablePoint(*c, p, true)) continue;
    ++scene.inView;
    ++pictures[c->GetImageIndex()];
    if (c->GetImageIndex() == wanted) ++scene.copies;
    // How much of it shows: of five points over its face, those where a ray meets it first.
    const engine::Transform* t = c->transform();
    const float r = 0.3f * t->lossyScale().x;
    const glm::vec3 o = t->position();
    int covered = 0;
    for (const glm::vec3& q :
         {o, o + t->right() * r, o - t->right() * r, o + t->forward() * r, o - t->forward() * r}) {
      const glm::vec3 s = camera->WorldToScreenPoint(q);
      engine::RaycastHit hit;
      if (s.z <= 0.0f ||
          !engine::Physics::RaycastSynced(camera->ScreenPointToRay({s.x, s.y}),
                                          GameManager::RayLength, GameManager::PickableMask, hit) ||
          !hit.collider || hit.collider->gameObject() != c->gameObject())
        ++covered;
    }
    hidden += covered / 5.0;
    const glm::vec3 a = camera->WorldToScreenPoint(o),
                    b = camera->WorldToScreenPoint(o + t->right() * (0.5f * t->lossyScale().x));
    width += 2.0 * glm::length(glm::vec2(b.x - a.x, b.y - a.y));
  }
  scene.pictures = static_cast<int>(pictures.size());
  if (scene.inView > 0) {
    scene.hidden = static_cast<float>(hidden / scene.inView);
    const double w = std::max(1.0, width / scene.inView);
    scene.reach = static_cast<float>(glm::length(target - lastTap_) / w);
  }
  return scene;
}

bool AutoplayBot::Nearest(const GameProbe& level, bool wantedPicture, glm::vec2 from,
                          glm::vec2& point) const {
  const GameManager& gm = *level.game();
  const int32_t wanted = level.currentComboCubes().front()->GetImageIndex();
  std::optional<glm::vec2> best;
  for (const auto& ref : level.allCubes()) {
    CubeObject* c = ref.get();
    glm::vec2 p;
    if (!c || c->IsSelecting() || (c->GetImageIndex() == wanted) != wantedPicture ||
        !gm.ReachablePoint(*c, p, true))
      continue;
    if (!best || glm::length(p - from) < glm::length(*best - from)) best = p;
  }
  if (best) point = *best;
  return best.has_value();
}

bool AutoplayBot::VisiblePoint(const GameManager& gm, const CubeObject& cube, glm::vec2& point) {
  return gm.ReachablePoint(cube, point);
}

CubeObject* AutoplayBot::Occluder(const GameProbe& level, const CubeObject& cube) {
  engine::Physics::SyncTransforms();
  return OccluderSynced(level, cube);
}

CubeObject* AutoplayBot::OccluderSynced(const GameProbe& level, const CubeObject& cube) {
  const engine::Camera* camera = level.scene().camera3d.get();
  const glm::vec3 s = camera->WorldToScreenPoint(cube.transform()->position());
  if (s.z <= 0.0f) return nullptr;
  engine::RaycastHit hit;
  if (!engine::Physics::RaycastSynced(camera->ScreenPointToRay({s.x, s.y}), GameManager::RayLength,
                                      GameManager::PickableMask, hit) ||
      !hit.collider)
    return nullptr;
  CubeObject* top = hit.collider->gameObject()->GetComponent<CubeObject>();
  return top != &cube ? top : nullptr;
}

bool AutoplayBot::ChooseTap(const GameProbe& level, glm::vec2& point) {
  const GameManager& gm = *level.game();
  // Nothing moves while the bot looks: the world is synced once for all its rays.
  engine::Physics::SyncTransforms();
  if (level.isTutorial())
    return level.targetCube() && gm.ReachablePoint(*level.targetCube(), point, true);

  // Pieces a tap can reach now, by picture, in the order of allCubes: looked for only when
  // needed (a match under way first asks only for its own picture).
  auto reachable = [&](CubeObject* c, glm::vec2& p) {
    return c && !c->IsSelecting() && gm.ReachablePoint(*c, p, true);
  };
  if (!level.currentComboCubes().empty()) {
    const int32_t wanted = level.currentComboCubes().front()->GetImageIndex();
    for (auto& ref : level.allCubes()) {
      CubeObject* c = ref.get();
      if (c && c->GetImageIndex() == wanted && reachable(c, point)) return true;
    }
    // Look around for the missing piece for a while, then dig: lift what lies on it.
    if (searchSteps_ < 4) return false;
    for (auto& ref : level.allCubes()) {
      CubeObject* c = ref.get();
      if (!c || c->IsSelecting() || c->IsCompleted() || c->GetImageIndex() != wanted) continue;
      CubeObject* top = OccluderSynced(level, *c);
      if (top && !top->IsSelecting() && gm.ReachablePoint(*top, point, true)) return true;
    }
    if (searchSteps_ < 12) return false;
  }
  // A fresh start: the picture with the most pieces in sight (the first of them in allCubes; of
  // pictures with as many, the lowest).
  std::map<int32_t, std::pair<int, glm::vec2>> visible;  // picture → pieces in sight, first point
  for (auto& ref : level.allCubes()) {
    glm::vec2 p;
    if (!reachable(ref.get(), p)) continue;
    auto [it, added] = visible.try_emplace(ref->GetImageIndex(), 0, p);
    ++it->second.first;
  }
  const std::pair<int, glm::vec2>* best = nullptr;
  for (auto& [image, seen] : visible)
    if (!best || seen.first > best->first) best = &seen;
  if (!best) return false;
  point = best->second;
  return true;
}
