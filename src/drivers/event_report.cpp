/*
 * Polls the game once a frame and prints a JSON line when something differs from what was last
 * printed; piece selections come through a callback instead. BeginFrame looks at popups and focus
 * first, then, with a level present, at the start screen, the level's end and the start of play.
 * Refs and strings remember what has been reported, and frame counters hold a line back until the
 * buttons or pieces in it have stopped moving.
 */
#include "drivers/event_report.h"

#include <fmt/format.h>

#include <glm/geometric.hpp>

#include "audio/audio_manager.h"
#include "drivers/level_end_line.h"
#include "drivers/popup_text_field.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/sdl_platform.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/game_probe.h"
#include "player/setting_utils.h"
#include "ui/keyboard_focus.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"

// The hook is static and the lambda captures `this`, so one report at a time can listen: a later
// one takes the hook over.
EventReport::EventReport(const engine::SdlPlatform* platform, Config config)
    : platform_(platform), config_(config) {
  GameManager::onCubeSelected = [this](const CubeObject& cube, int selected) {
    OnSelected(cube, selected);
  };
}

// Clears the hook, or the next selection would call into a destroyed object.
EventReport::~EventReport() { GameManager::onCubeSelected = nullptr; }

void EventReport::Print(const std::string& line) {
  std::fputs((line + "\n").c_str(), config_.out);
  std::fflush(config_.out);
}

void EventReport::BeginFrame() {
  WatchPopups();
  const GameProbe level = GameProbe::Current();
  WatchFocus(level);
  if (!level) return;
  GameManager* gm = level.game();
  WatchStartScreen(level);
  if (config_.levelEnds && level.gameState() == GameState::EndGame && ended_.get() != gm) {
    ended_ = engine::Ref<GameManager>(gm);
    Print(LevelEndLine(level));
  }
  // Once play_start is out for this level, or while play is not running, the count goes back to
  // zero, so rest seen before play does not count towards it.
  if (started_.get() == gm || !level.sceneStarted() || !gm->IsGamePlaying()) {
    stillFrames_ = 0;
    return;
  }
  if (level.isTutorial() && !level.targetCube()) return;  // the hand has not chosen its piece yet
  stillFrames_ = PileAtRest(level) ? stillFrames_ + 1 : 0;
  // With RestFrames at 15, the 15th still frame in a row is the first to try. When no piece can be
  // tapped the count is kept, so the next still frame tries again.
  if (stillFrames_ < RestFrames || !ReportPlayStart(level)) return;
  started_ = engine::Ref<GameManager>(gm);
  stillFrames_ = 0;
}

// Completed, inactive and currently selecting pieces are passed over, and a piece with no body
// counts as still; an empty pile is therefore at rest.
bool EventReport::PileAtRest(const GameProbe& level) {
  for (const auto& ref : level.allCubes()) {
    const CubeObject* c = ref.get();
    if (!c || c->IsCompleted() || c->IsSelecting() || !c->gameObject()->activeInHierarchy())
      continue;
    const engine::Rigidbody* body = c->gameObject()->GetComponent<engine::Rigidbody>();
    if (body && !body->IsSleeping() && glm::length(body->velocity()) >= RestSpeed) return false;
  }
  return true;
}

bool EventReport::ReportPlayStart(const GameProbe& level) {
  const GameManager& gm = *level.game();
  std::string targets;
  auto add = [&](const CubeObject& c) {
    glm::vec2 p;
    if (c.IsSelecting() || !gm.ReachablePoint(c, p)) return;
    float x = p.x, y = p.y;
    // Without a platform the point is printed in the engine's own coordinates.
    if (platform_) platform_->ScreenToWindow(p.x, p.y, x, y);
    if (!targets.empty()) targets += ',';
    targets += fmt::format("{{\"x\":{:.1f},\"y\":{:.1f},\"picture\":{}}}", x, y, c.GetImageIndex());
  };
  // In the tutorial the hand's piece comes first: a tap selects only that one there.
  const CubeObject* hand = level.isTutorial() ? level.targetCube().get() : nullptr;
  if (hand) {
    add(*hand);
    if (targets.empty()) return false;  // the hand's piece is covered: wait
  }
  for (const auto& ref : level.allCubes())
    if (const CubeObject* c = ref.get(); c && c != hand) add(*c);
  if (targets.empty()) return false;
  const AudioManager* audio = AudioManager::Instance();
  auto flag = [](bool b) { return b ? "true" : "false"; };
  const std::string settings =
      fmt::format("{{\"sound\":{},\"music\":{},\"vibration\":{},\"timer\":{}}}",
                  flag(audio && audio->SoundOn()), flag(audio && audio->MusicOn()),
                  flag(SettingUtils::IsVibration()), flag(SettingUtils::IsTimer()));
  Print(fmt::format(
      "{{\"event\":\"play_start\",\"level\":{},\"tutorial\":{},\"targets\":[{}],\"settings\":{},"
      "\"buttons\":{}}}",
      gm.GetCurrentLevel(), flag(level.isTutorial()), targets, settings, ButtonsJson()));
  return true;
}

// The text doubles as a fingerprint: the watchers compare it between frames to see whether buttons
// still move. Coordinates are rounded to a tenth, so a shift from 10.01 to 10.02 prints 10.0 twice
// and counts as standing still. Without a UI system the result is [].
std::string EventReport::ButtonsJson() const {
  std::string out = "[";
  if (const engine::UISystem* ui = engine::UISystem::current()) {
    std::vector<engine::UISystem::ButtonLookup> buttons;
    ui->VisibleButtons(buttons);
    for (const auto& b : buttons) {
      float x = b.screenCenter.x, y = b.screenCenter.y;
      if (platform_) platform_->ScreenToWindow(b.screenCenter.x, b.screenCenter.y, x, y);
      if (out.size() > 1) out += ',';
      out += fmt::format("{{\"name\":\"{}\",\"x\":{:.1f},\"y\":{:.1f}}}", b.button->handlerName(),
                         x, y);
    }
  }
  return out + "]";
}

void EventReport::WatchPopups() {
  // The ads sandbox's overlays lie above every popup.
  std::string open;
  if (const engine::UISystem* ui = engine::UISystem::current())
    for (const char* b : {"AdOverlay.OnClickConsent", "AdOverlay.OnClickClose"})
      if (ui->FindButton(b)) open = "AdOverlay";
  std::string text;
  if (const UIManager* manager = UIManager::Instance(); manager && open.empty())
    for (const auto& ref : manager->popups)  // the last one up is drawn on top
      if (UIPopup* p = ref.get(); p && p->gameObject()->activeInHierarchy()) {
        open = p->TypeName();
        text = PopupTextField(*p);
      }
  if (open.empty()) {
    shown_.clear();  // closed: the next opening is reported again
    opening_.clear();
    return;
  }
  // An overlay reported over a popup replaces it in shown_, so the popup is printed again once the
  // overlay has gone.
  if (open == shown_) return;
  const std::string buttons = ButtonsJson();
  // A new popup or a changed button list restarts the wait. The frame that stores them counts as
  // 0, so with SettledFrames at 10 an unmoving popup is printed on the 11th frame.
  if (open != opening_ || buttons != openingButtons_) {
    opening_ = open;
    openingButtons_ = buttons;
    settledFrames_ = 0;
    return;
  }
  if (++settledFrames_ < SettledFrames) return;
  shown_ = open;
  // The text follows the buttons with no comma here, so it has to bring its own when it is not
  // empty.
  Print(fmt::format("{{\"event\":\"popup_shown\",\"popup\":\"{}\",\"buttons\":{}{}}}", open,
                    buttons, text));
}

// The start screen (and the level its PLAY starts), once per scene, when its buttons have stopped
// moving and no ad lies over it: a level waits there for the player's tap.
void EventReport::WatchStartScreen(const GameProbe& level) {
  GameManager& gm = *level.game();
  if (startShown_.get() == &gm) return;
  const auto& start = level.scene().startPanel;
  const engine::UISystem* ui = engine::UISystem::current();
  const bool adOver = ui && (ui->FindButton("AdOverlay.OnClickConsent") ||
                             ui->FindButton("AdOverlay.OnClickClose"));
  if (!start || !start->gameObject()->activeInHierarchy() || adOver) {
    startFrames_ = 0;
    return;
  }
  const std::string buttons = ButtonsJson();
  startFrames_ = buttons == startButtons_ ? startFrames_ + 1 : 0;
  startButtons_ = buttons;
  if (startFrames_ < SettledFrames) return;
  startShown_ = engine::Ref<GameManager>(&gm);
  Print(fmt::format("{{\"event\":\"start_shown\",\"level\":{},\"buttons\":{}}}",
                    gm.GetTargetLevel(), buttons));
}

void EventReport::OnSelected(const CubeObject& cube, int selected) {
  Print(fmt::format("{{\"event\":\"piece_selected\",\"picture\":{},\"selected\":{}}}",
                    cube.GetImageIndex(), selected));
}

void EventReport::WatchFocus(const GameProbe& level) {
  const KeyboardFocus* keys = KeyboardFocus::Instance();
  const FocusTarget* t = keys && keys->ringShown() ? keys->focused() : nullptr;
  engine::GameObject* go = t ? t->object.get() : nullptr;
  if (go == focus_.get()) return;
  // A hidden ring gives null, which is stored without a line; showing the ring again on the same
  // object then prints its focus anew.
  focus_ = engine::Ref<engine::GameObject>(go);
  if (!go) return;
  // A piece focused while there is no level falls through to the button check, and since focus_ is
  // already set it is not tried again on the next frame.
  if (const auto* cube = go->GetComponent<CubeObject>(); cube && level) {
    const auto& all = level.allCubes();
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].get() == cube)
        Print(fmt::format(R"({{"event":"focus","piece":{},"picture":{}}})", i,
                          cube->GetImageIndex()));
    return;
  }
  if (const auto* b = go->GetComponent<engine::Button>())
    Print(fmt::format(R"({{"event":"focus","button":"{}"}})", b->handlerName()));
}
