/*
 * Turns the running game into speech and a list of labelled controls, and turns activations back
 * into pointer presses. Each frame BeginFrame first carries out the waiting activations, then lets
 * Watch compare the game with what it last saw and speak the differences, and last rebuilds the
 * control list when a digest of the visible state changes or the refresh time is up. The list in
 * controls_ links the steps: CollectControls fills it, ControlsJson writes it out and Activate
 * looks ids up in it.
 */
#include "drivers/accessible_layer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/platform/accessible_page.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/translation.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "game/game_probe.h"
#include "game/global_data.h"
#include "ui/confirm_popup.h"
#include "ui/keyboard_focus.h"
#include "ui/notify_popup.h"
#include "ui/ui_manager.h"
#include "ui/ui_popup.h"
#include "ui/ui_switch.h"

namespace {

// The pointer id the layer presses with (no mouse, finger, script or key has it).
constexpr int kPointerId = 1002;

void AppendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (const char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20)
          out += fmt::format("\\u{:04x}", static_cast<int>(c));
        else
          out += c;
    }
  }
  out += '"';
}

// The text a sighted player reads on a button: its caption, else its own label.
std::string Caption(engine::Button* b) {
  if (engine::Text* label = engine::UIFactory::LabelOf(b); label && !label->text.empty())
    return label->text;
  // Icon buttons of the play screen carry their caption beside them ("HINT", "+TIME").
  for (engine::Transform* child : b->transform()->children())
    if (child->gameObject()->name == "Caption")
      if (auto* t = child->gameObject()->GetComponent<engine::Text>(); t && !t->text.empty())
        return t->text;
  return {};
}

// A settings row's label, beside its switch.
std::string RowLabel(engine::Button* b) {
  // The label is a sibling of the switch, not its child, so the search goes through the parent. An
  // empty result makes CollectControls fall back to the handler's name.
  engine::Transform* row = b->transform()->parent();
  if (!row) return {};
  for (engine::Transform* child : row->children())
    if (child->gameObject()->name == "Label")
      if (auto* t = child->gameObject()->GetComponent<engine::Text>()) return t->text;
  return {};
}

// A popup's title ribbon, or its message.
std::string PopupTitle(UIPopup* popup) {
  std::string title;
  std::vector<engine::Text*> texts = popup->gameObject()->GetComponentsInChildren<engine::Text>();
  for (engine::Text* t : texts)
    if (t->gameObject()->name == "Title" && !t->text.empty()) return t->text;
  // Empty here: no text object named "Title" has any text, and Watch then says the message alone.
  return title;
}

// Confirm and notify popups hold their message in a field, which is returned even when empty;
// other popups are searched for a non-empty text object named "Message".
std::string PopupMessage(UIPopup* popup) {
  if (auto* c = dynamic_cast<ConfirmPopup*>(popup); c && c->text) return c->text->text;
  if (auto* n = dynamic_cast<NotifyPopup*>(popup); n && n->text) return n->text->text;
  for (engine::Text* t : popup->gameObject()->GetComponentsInChildren<engine::Text>())
    if (t->gameObject()->name == "Message" && !t->text.empty()) return t->text;
  return {};
}

}  // namespace

AccessibleLayer::Sinks AccessibleLayer::PageSinks() {
  return {[](std::string_view json) { engine::AccessiblePage::PublishControls(json); },
          [](std::string_view text) { engine::AccessiblePage::Announce(text); },
          [](std::string& id) { return engine::AccessiblePage::TakeActivation(id); }};
}

AccessibleLayer::AccessibleLayer(engine::Engine& engine, Sinks sinks)
    : engine_(engine), sinks_(std::move(sinks)) {}

std::string AccessibleLayer::ButtonName(std::string_view handler) {
  // The table is built once, so it holds the English texts, which N_ only marks for translation.
  // Tr runs at each lookup, so a label follows the language in use at that moment. An unknown
  // handler gives an empty string, which sends CollectControls on to the button's caption.
  static const std::pair<std::string_view, const char*> kNames[] = {
      {"PlayPanel.OnClickHome", engine::N_("Home")},
      {"PlayPanel.OnClickReload", engine::N_("Restart level")},
      {"PlayPanel.OnClickRate", engine::N_("Rate the game")},
      {"PlayPanel.OnClickSetting", engine::N_("Settings")},
      {"PlayPanel.OnClickHint", engine::N_("Hint")},
      {"PlayPanel.OnClickRotateLeft", engine::N_("Turn left")},
      {"PlayPanel.OnClickRotateRight", engine::N_("Turn right")},
      {"PlayPanel.OnClickZoomOut", engine::N_("Zoom out")},
      {"PlayPanel.OnClickZoonIn", engine::N_("Zoom in")},
      {"PlayPanel.OnClickAddInvalidMoveLimit", engine::N_("More time")},
      {"SettingPopup.Hide", engine::N_("Close")},
      {"VideoRewardPopup.Hide", engine::N_("Close")},
      {"EndPanel.OnClickHome", engine::N_("Home")},
      {"AdOverlay.OnClickClose", engine::N_("Close ad")},
  };
  for (const auto& [h, name] : kNames)
    if (h == handler) return engine::Tr(name);
  return {};
}

void AccessibleLayer::Say(const std::string& text) {
  // An empty sink or an empty text is skipped, so callers need not check either.
  if (sinks_.announce && !text.empty()) sinks_.announce(text);
}

std::string AccessibleLayer::PictureName(const GameProbe& level, int32_t image) const {
  const GlobalData* data = GlobalData::Instance();
  // Without the global data there are no picture names, so the number stands in, counted from 1:
  // image 0 is "picture 1".
  if (!data)
    return engine::Format(engine::Tr("picture {number}"), {{"number", std::to_string(image + 1)}});
  const ObjectType type =
      level.levelData().objectType == "Square" ? ObjectType::Square : ObjectType::CommonObject;
  return data->PictureName(type, image);
}

void AccessibleLayer::BeginFrame() {
  const GameProbe level = GameProbe::Current();
  std::string id;
  while (sinks_.take && sinks_.take(id)) {
    // Where things are now (the window may have changed size since the last look).
    CollectControls(level);
    Activate(id);
  }
  // Watch must run before the digest, because it updates selected_ and completed_, which are mixed
  // in below. The other way round, a selection would reach the digest a frame late.
  Watch(level);
  // The controls: looked for again when something a player sees changed, or while the pile
  // may still move.
  // A hash of what a player sees, so a frame where nothing changed allocates nothing.
  uint64_t digest = 1469598103934665603ull;  // FNV-1a
  // Feeds all eight bytes of a value into the hash, lowest first.
  auto mix = [&digest](uint64_t v) {
    for (int i = 0; i < 8; ++i, v >>= 8) digest = (digest ^ (v & 0xff)) * 1099511628211ull;
  };
  if (engine::UISystem* ui = engine::UISystem::current()) {
    ui->VisibleButtons(buttons_);
    for (const auto& b : buttons_) {
      mix(reinterpret_cast<uintptr_t>(b.button));
      if (auto* sw = b.button->GetComponent<UISwitch>()) mix(sw->isOn ? 1 : 2);
    }
  }
  if (level) {
    mix(static_cast<uint64_t>(level.gameState()));
    mix(selected_);
    mix(completed_);
    // Rounded to whole degrees, and the camera's height below to tenths of a unit (4.23 gives 42,
    // 4.27 gives 43), so tiny drifts do not force a rebuild.
    if (const auto& pivot = level.scene().cameraRotate; pivot)
      mix(static_cast<uint64_t>(std::lround(pivot->transform()->localEulerAngles().y)));
    if (const auto& cam = level.scene().camera3d; cam)
      mix(static_cast<uint64_t>(std::lround(cam->transform()->localPosition.y * 10.0f)));
  }
  const double now = engine::Time::timeAsDouble();
  // Both conditions are needed to skip: pieces can settle and buttons can move without changing
  // the digest, so the list is rebuilt at least every SettleRefreshSeconds.
  if (digest == lastDigest_ && now < nextRefresh_) return;
  lastDigest_ = digest;
  nextRefresh_ = now + SettleRefreshSeconds;
  CollectControls(level);
  std::string json = ControlsJson(controls_);
  // The first list is sent even when it holds nothing, since "[]" differs from the initial empty
  // string.
  if (json == published_) return;
  published_ = std::move(json);
  if (sinks_.publish) sinks_.publish(published_);
}

void AccessibleLayer::Activate(const std::string& id) {
  // The id was published earlier, but the point comes from the list just collected, so the press
  // lands where the control is now. An id no longer in the list presses nothing.
  for (const Control& c : controls_) {
    if (c.id != id) continue;
    engine_.InjectPointer({engine::PointerEvent::Type::Down, kPointerId, c.point});
    engine_.InjectPointer({engine::PointerEvent::Type::Up, kPointerId, c.point});
    nextRefresh_ = 0.0;  // what it did shows in the next look
    return;
  }
}

void AccessibleLayer::CollectControls(const GameProbe& level) {
  controls_.clear();
  std::vector<FocusTarget> order;  // buttons in screen order, as the keyboard's focus goes
  std::vector<engine::Button*> byTarget;
  if (engine::UISystem* ui = engine::UISystem::current()) {
    std::vector<engine::UISystem::ButtonLookup> buttons;
    ui->VisibleButtons(buttons);
    for (const auto& b : buttons) {
      FocusTarget t;
      t.object = engine::Ref<engine::GameObject>(b.button->gameObject());
      t.center = b.screenCenter;
      order.push_back(t);
    }
  }
  const float h = static_cast<float>(engine::Screen::height());
  KeyboardFocus::SortByScreen(order, h, h / 24.0f);
  std::vector<Control> below;  // buttons under the pile come after its pieces
  // Screen y grows upwards, so on a 1080-pixel-high screen a button centred at y 200 goes to
  // `below`, while one at 540 or higher goes straight into the list ahead of the pieces.
  for (const FocusTarget& t : order) {
    auto* b = t.object ? t.object->GetComponent<engine::Button>() : nullptr;
    if (!b) continue;
    Control c;
    c.id = "b:" + b->handlerName();
    c.point = t.center;
    if (auto* sw = b->GetComponent<UISwitch>()) {
      c.role = "switch";
      c.checked = sw->isOn;
      c.label = RowLabel(b);
    } else {
      c.role = "button";
      c.label = ButtonName(b->handlerName());
      if (c.label.empty()) c.label = Caption(b);
    }
    // Last resort, so that no control goes unnamed: "PlayPanel.OnClickHint" gives "OnClickHint".
    // Without a dot, find returns npos, adding 1 wraps to 0 and the whole name is used.
    if (c.label.empty()) c.label = b->handlerName().substr(b->handlerName().find('.') + 1);
    (t.center.y < h * 0.5f ? below : controls_).push_back(std::move(c));
  }
  if (level && level.game()) {
    std::vector<GameManager::TappablePiece> pieces;
    level.game()->TappablePieces(pieces);
    std::map<int32_t, int> left;  // pieces of a picture not matched yet
    // Counts every unmatched piece, buried or selected ones too, not just those in reach. With
    // nine apples, three matched and two in reach, both apple controls say "6 left".
    for (const auto& ref : level.allCubes())
      if (const CubeObject* c = ref.get(); c && !c->IsCompleted()) ++left[c->GetImageIndex()];
    std::map<int32_t, std::vector<Control>> byPicture;
    const auto& all = level.allCubes();
    for (const auto& p : pieces) {
      const int32_t image = p.cube->GetImageIndex();
      const auto at =
          std::find_if(all.begin(), all.end(), [&](const auto& r) { return r.get() == p.cube; });
      Control c;
      // The id is the piece's index in allCubes, not its place among the pieces in reach, so it
      // still names the same piece after other pieces come into reach, as long as allCubes keeps
      // its order.
      c.id = fmt::format("p:{}", at - all.begin());
      c.role = "button";
      c.group = engine::Tr("Pieces in reach");
      c.label = engine::Format(
          engine::Tr("{picture}, {count} left"),
          {{"picture", PictureName(level, image)}, {"count", std::to_string(left[image])}});
      c.point = p.point;
      byPicture[image].push_back(std::move(c));
    }
    // The map is ordered by picture index, so the groups keep their order from one list to the
    // next; within a group the order of TappablePieces stays.
    for (auto& [image, list] : byPicture)
      for (Control& c : list) controls_.push_back(std::move(c));
  }
  for (Control& c : below) controls_.push_back(std::move(c));
}

std::string AccessibleLayer::ControlsJson(const std::vector<Control>& controls) {
  std::string out = "[";
  for (const Control& c : controls) {
    // A length above 1 means something follows the opening bracket, so a comma is due before every
    // control but the first.
    if (out.size() > 1) out += ',';
    out += "{\"id\":";
    AppendJsonString(out, c.id);
    out += ",\"role\":";
    AppendJsonString(out, c.role);
    out += ",\"label\":";
    AppendJsonString(out, c.label);
    out += ",\"group\":";
    AppendJsonString(out, c.group);
    if (c.role == "switch") out += c.checked ? ",\"checked\":true" : ",\"checked\":false";
    out += '}';
  }
  return out + "]";
}

void AccessibleLayer::Watch(const GameProbe& level) {
  // Popups and the ads sandbox's overlays, over whatever screen is up.
  std::string overlay;
  // The consent form is looked for first and wins when both buttons are present.
  if (const engine::UISystem* ui = engine::UISystem::current()) {
    if (ui->FindButton("AdOverlay.OnClickConsent", false))
      overlay = engine::Tr("Your privacy choices");
    else if (ui->FindButton("AdOverlay.OnClickClose", false))
      overlay = engine::Tr("Advertisement");
  }
  // The empty string is remembered as well, so a second advertisement after the first has closed
  // is announced again.
  if (overlay != overlay_) {
    overlay_ = overlay;
    if (!overlay.empty()) Say(overlay);
  }
  UIPopup* top = UIManager::Instance() ? UIManager::Instance()->TopPopup() : nullptr;
  // A closed popup clears the reference, so opening the same one again is announced. A popup that
  // becomes the top one again after another closes is also read out.
  if (top != popup_.get()) {
    popup_ = engine::Ref<UIPopup>(top);
    if (top) {
      const std::string title = PopupTitle(top), message = PopupMessage(top);
      Say(message.empty() ? title : title.empty() ? message : title + ". " + message);
    }
  }
  // Popups and overlays are handled above this line because they can appear with no level running.
  if (!level || !level.game()) return;
  GameManager* gm = level.game();
  // A new GameManager starts from a clean memory; otherwise the last level's counts would be
  // compared with the new pile and its start and end would go unsaid.
  if (level_.get() != gm) {
    level_ = engine::Ref<GameManager>(gm);
    playing_ = ended_ = false;
    selected_ = completed_ = 0;
    selectedImage_ = -1;
    lastClockMark_ = -1;
  }
  size_t completed = 0;
  for (const auto& ref : level.allCubes())
    if (const CubeObject* c = ref.get(); c && c->IsCompleted()) ++completed;
  const size_t total = level.allCubes().size();
  if (!playing_ && gm->IsGamePlaying()) {
    playing_ = true;
    Say(engine::Format(
        engine::Tr("Level {level}. {count} pieces."),
        {{"level", std::to_string(gm->GetCurrentLevel())}, {"count", std::to_string(total)}}));
  }
  const auto& combo = level.currentComboCubes();
  const size_t selected = combo.size();
  const int32_t image = selected > 0 && combo.front() ? combo.front()->GetImageIndex() : -1;
  // The name comes from selectedImage_, still last frame's picture, because the match may already
  // have emptied the selection. Taking this branch also keeps that emptying from being called a
  // dropped selection. If 3 of 30 pieces are now matched, it says 27 left.
  if (completed > completed_) {
    const std::string name = PictureName(level, selectedImage_);
    Say(engine::Format(engine::Tr("{picture} matched. {count} pieces left."),
                       {{"picture", name}, {"count", std::to_string(total - completed)}}));
  } else if (selected != selected_ || image != selectedImage_) {
    // Going from two apples to one is a piece put back. From two apples to none, or straight to a
    // pear, the selection was dropped; in the pear's case the check further down then also says
    // "pear selected, 1 of 3".
    if (selected > 0 && selected < selected_ && image == selectedImage_)
      Say(engine::Format(
          engine::Tr("{picture} put back, {count} of 3"),
          {{"picture", PictureName(level, image)}, {"count", std::to_string(selected)}}));
    else if (selected_ > 0 && (selected < selected_ || image != selectedImage_))
      Say(engine::Tr("Selection dropped."));
    if (selected > 0 && (selected > selected_ || image != selectedImage_))
      Say(engine::Format(
          engine::Tr("{picture} selected, {count} of 3"),
          {{"picture", PictureName(level, image)}, {"count", std::to_string(selected)}}));
  }
  // Updated only after all comparisons, as they need last frame's values.
  completed_ = completed;
  selected_ = selected;
  selectedImage_ = image;
  if (gm->IsGamePlaying() && level.isEnableTimer()) {
    // Rounded up, so 29.2 seconds left counts as 30.
    const int seconds = static_cast<int>(std::ceil(level.remainTime()));
    // At 40 the step is 10; at 30 it is already 5, so the marks run 40, 30, 25, 20 down to 5 and
    // then 4, 3, 2, 1. The same second lasts many frames, and lastClockMark_ keeps it from being
    // repeated. Nothing is said before the first piece is touched.
    const int step = seconds > 30 ? 10 : seconds > 5 ? 5 : 1;
    if (seconds > 0 && seconds % step == 0 && seconds != lastClockMark_ &&
        level.isFirstObjectTouched()) {
      lastClockMark_ = seconds;
      Say(engine::Format(engine::TrN("{count} second left", "{count} seconds left", seconds),
                         {{"count", std::to_string(seconds)}}));
    }
  }
  // The end state lasts many frames; ended_ lets the result be said once for each GameManager.
  if (!ended_ && level.gameState() == GameState::EndGame) {
    ended_ = true;
    Say(gm->IsCompleted() ? engine::Tr("Level complete! You won.")
                          : engine::Tr("Time is up. Level lost."));
  }
}
