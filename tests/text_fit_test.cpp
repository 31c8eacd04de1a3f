// Every text of every language fits its box on the four screen shapes we ship for: a label
// shrinks (down to its minimum size) and wraps, but its laid-out lines never leave their rect,
// nor the screen, nor run under a button or switch beside them. Fixed labels are checked with the
// text they follow; the texts screens set are checked with their longest likely values.
#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/mat4x4.hpp>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/translated_label.h"
#include "engine/ui/translation.h"
#include "player/language_utils.h"
#include "support/game_fixture.h"
#include "ui/play_panel.h"
#include "ui/ui_switch.h"
#include "ui/video_reward_popup.h"

namespace {

using engine::Format;
using engine::Tr;

// The walk starts at the object itself, so an object named `ancestor` counts as under it. Names
// must match exactly, and the root's null parent ends the loop.
bool Under(const engine::GameObject* go, const std::string& ancestor) {
  for (const engine::Transform* t = go->transform(); t; t = t->parent())
    if (t->gameObject()->name == ancestor) return true;
  return false;
}

// Each parent's name goes in front, so the path reads from the root down. Labels can share a name;
// the path tells which one failed.
std::string PathOf(const engine::GameObject* go) {
  std::string path = go->name;
  for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
    path.insert(0, t->gameObject()->name + "/");
  return path;
}

// The texts a screen sets on the label named `name`, at their widest.
std::vector<std::string> SetTexts(const engine::GameObject* go) {
  const std::string& name = go->name;
  // Translates first and fills the placeholder after, so the pattern comes out in the language
  // applied at the time of the call: LEVEL {level} becomes LEVEL 999 in English.
  auto fill = [](const char* msgid, const char* key, const char* value) {
    return Format(Tr(msgid), {{key, value}});
  };
  // The first match returns, so this narrower case has to stand before the plain LevelText one;
  // swapped, the play panel's label would be checked with the wrong pattern.
  if (name == "LevelText" && Under(go, "PlayPanel"))
    return {fill("LEVEL {level}", "level", "999"), Tr("RANDOM")};
  if (name == "LevelText") return {fill("LEVEL: {level}", "level", "999"), Tr("LEVEL: RANDOM")};
  if (name == "LevelInfo")
    return {fill("LEVEL {level} (MAX)", "level", "999"), fill("LEVEL {level}", "level", "999")};
  if (name == "TimeText") return {fill("TIME: {time}", "time", "59:59")};
  if (name == "ScoreText") return {fill("SCORE: {score}", "score", "99999")};
  if (name == "HighScoreText") return {fill("HIGH SCORE: {score}", "score", "999999")};
  if (name == "TotalScoreText") return {fill("TOTAL SCORE: {score}", "score", "9999999")};
  if (name == "ScoreRatingText") return {fill("RATING: {rating}", "rating", Tr("GOOD").c_str())};
  if (name == "Title" && Under(go, "EndPanel")) return {Tr("COMPLETED"), Tr("GAME OVER")};
  if (name == "Label" && Under(go, "Next")) return {Tr("NEXT"), Tr("REPLAY")};
  if (name == "BlinkMessage") return {Tr("COMPLETED")};
  if (name == "Message" && Under(go, "ConfirmPopup"))
    return {Tr(PlayPanel::ReplayQuestion), Tr(PlayPanel::LeaveQuestion)};
  if (name == "Message" && Under(go, "NotifyPopup"))
    return {Tr(VideoRewardPopup::NotAvailableText),
            fill("PROGRESS CANNOT BE SAVED\n{reason}.", "reason", "The disk is full")};
  if (name == "Countdown")
    return {fill("Reward in {seconds} s", "seconds", "30"), Tr("Reward earned!")};
  if (name == "Name" && Under(go, "LANGUAGERow")) {
    // The names are not passed through Tr: the same list is tried under each applied language.
    std::vector<std::string> names;
    for (const auto& l : LanguageUtils::Supported()) names.emplace_back(l.name);
    return names;
  }
  // No known texts for this name: the label is then checked only if it has a TranslatedLabel.
  return {};
}

class TextFitTest : public GameFixture {
 protected:
  // The test ends with the last supported language applied; English is put back so that a later
  // test does not inherit it.
  void TearDown() override {
    LanguageUtils::Apply(LanguageUtils::English());
    GameFixture::TearDown();
  }

  // Empty when `t` shows `text` inside its rect and the screen; else what is wrong.
  std::string Misfit(engine::Text* t, const std::string& text, int w, int h) {
    // Leaves `text` on the label, so the caller has to put the old one back afterwards.
    t->SetText(text);
    auto* rt = t->gameObject()->GetComponent<engine::RectTransform>();
    const engine::UIRect box = rt->rect();
    const engine::UIRect lines = t->textBounds();
    constexpr float kSlack = 1.0f;  // canvas units
    std::string why;
    // With a box from -100 to 100, lines from -101 to 101 still pass. Only the first misfit is
    // reported: each later test needs `why` to be empty.
    if (lines.x < box.x - kSlack || lines.x + lines.width > box.x + box.width + kSlack)
      why = "wider than its box (" + std::to_string(lines.width) + " > " +
            std::to_string(box.width) + ")";
    else if (lines.y < box.y - kSlack || lines.y + lines.height > box.y + box.height + kSlack)
      why = "taller than its box (" + std::to_string(lines.height) + " > " +
            std::to_string(box.height) + ")";
    const glm::mat4 toScreen = rt->localToScreenMatrix();
    // Two opposite corners give the extremes as long as the label is not rotated. The points are
    // in screen pixels here, so the slack of 1 is a pixel.
    for (glm::vec2 corner :
         {glm::vec2(lines.x, lines.y), glm::vec2(lines.x + lines.width, lines.y + lines.height)}) {
      const glm::vec4 p = toScreen * glm::vec4(corner, 0.0f, 1.0f);
      if (why.empty() && (p.x < -kSlack || p.x > static_cast<float>(w) + kSlack || p.y < -kSlack ||
                          p.y > static_cast<float>(h) + kSlack))
        why = "off the screen at (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
    // Nor under a button or switch beside it (a sibling): the label would be hidden there.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 corner :
         {glm::vec2(lines.x, lines.y), glm::vec2(lines.x + lines.width, lines.y + lines.height)}) {
      const glm::vec4 p = toScreen * glm::vec4(corner, 0.0f, 1.0f);
      // The first corner replaces both huge starting values; min and max make the result
      // independent of the y axis's direction.
      lo = glm::min(lo, glm::vec2(p));
      hi = glm::max(hi, glm::vec2(p));
    }
    const engine::Transform* parent = t->transform()->parent();
    for (const engine::Transform* sib :
         parent ? parent->children() : std::vector<engine::Transform*>{}) {
      const engine::GameObject* other = sib->gameObject();
      // Whether the sibling is active is not asked, so a hidden button counts as well.
      if (!why.empty() || other == t->gameObject() ||
          !(other->GetComponent<engine::Button>() || other->GetComponent<UISwitch>()))
        continue;
      glm::vec2 c[4];
      other->GetComponent<engine::RectTransform>()->GetScreenCorners(c);
      const glm::vec2 olo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
      const glm::vec2 ohi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
      // The rectangles must overlap by more than a pixel on both axes: beside a button starting at
      // x = 100, a label ending at 101 passes and one ending at 102 does not.
      if (lo.x < ohi.x - kSlack && hi.x > olo.x + kSlack && lo.y < ohi.y - kSlack &&
          hi.y > olo.y + kSlack)
        why = "under " + other->name;
    }
    return why.empty() ? why : "\"" + text + "\" " + why;
  }
};

TEST_F(TextFitTest, EveryMessageOfEveryLanguageFitsItsBoxOnEveryScreen) {
  // The aspect ratios are 9:16, 9:20, 3:4 and, wider than tall, 4:3.
  struct Screen {
    int w, h;
  } screens[] = {{540, 960}, {1080, 2400}, {1536, 2048}, {1440, 1080}};
  for (const Screen& s : screens) {
    Boot(s.w, s.h);
    AddGameSystems();
    SetProgress(4);
    BootGame();
    for (const LanguageUtils::Language& lang : LanguageUtils::Supported()) {
      SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h) + " " + lang.tag);
      ASSERT_TRUE(LanguageUtils::Apply(lang));
      Step();  // the labels take the language
      int checked = 0;
      for (const auto& object : engine().objects()) {
        engine::GameObject* go = object.get();
        auto* t = go->GetComponent<engine::Text>();
        // Misfit reads the RectTransform without a null check, so labels lacking one are left out
        // here.
        if (!t || !go->GetComponent<engine::RectTransform>()) continue;
        std::vector<std::string> texts = SetTexts(go);
        if (auto* label = go->GetComponent<engine::TranslatedLabel>())
          texts.push_back(Tr(label->source));
        // Misfit overwrites the text, so the game's own is put back after the label's last check.
        const std::string before = t->text;
        for (const std::string& text : texts) {
          // Counts texts, not labels: one with two set texts and a translated source adds three.
          ++checked;
          const std::string why = Misfit(t, text, s.w, s.h);
          EXPECT_TRUE(why.empty()) << PathOf(go) << ": " << why;
        }
        t->SetText(before);
      }
      EXPECT_GT(checked, 50);  // the screens and popups were all there to check
    }
  }
}

}  // namespace
