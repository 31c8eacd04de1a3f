// In a right-to-left language the rows read from the right: the popups' button pairs, the end
// screen's NEXT and home, and the settings rows (badge and label on the right, switch on the
// left) are mirrored; in a left-to-right language they stand as designed.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "player/language_utils.h"
#include "support/game_fixture.h"

namespace {

class RightToLeftTest : public GameFixture {
 protected:
  void TearDown() override {
    LanguageUtils::Apply(LanguageUtils::English());
    GameFixture::TearDown();
  }
  // The screen x of the element at `path` ("ConfirmPopup/.../Yes"), whatever its activity.
  float X(const std::string& path) {
    for (const auto& o : engine().objects()) {
      std::string p = o->name;
      for (const engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        p.insert(0, t->gameObject()->name + "/");
      if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
        return o->GetComponent<engine::RectTransform>()->ScreenCenter().x;
    }
    ADD_FAILURE() << "no " << path;
    return 0.0f;
  }
};

TEST_F(RightToLeftTest, RowsReadFromTheRightInArabicAndFromTheLeftInEnglish) {
  for (const char* tag : {"en", "ar"}) {
    SCOPED_TRACE(tag);
    Reboot();
    ASSERT_TRUE(LanguageUtils::Apply(*LanguageUtils::Match({tag})));
    SetProgress(2);
    BootGame();
    const bool rtl = std::string(tag) == "ar";
    // Each pair: the one a left-to-right reader meets first, then the other.
    const std::pair<const char*, const char*> rows[] = {
        {"ConfirmPopup/Panel/No", "ConfirmPopup/Panel/Yes"},
        {"RatePopup/Panel/Later", "RatePopup/Panel/Rate"},
        {"SettingPopup/Panel/Privacy", "SettingPopup/Panel/PrivacyChoices"},
        {"SettingPopup/Panel/SOUNDRow/Label", "SettingPopup/Panel/SOUNDRow/Switch"},
        {"SettingPopup/Panel/LANGUAGERow/Label", "SettingPopup/Panel/LANGUAGERow/Choice"},
        {"EndPanel/Panel/Home", "EndPanel/Panel/Next"},
        {"SettingPopup/Panel/VersionCaption", "SettingPopup/Panel/Version"},
    };
    for (const auto& [first, second] : rows) {
      SCOPED_TRACE(first);
      EXPECT_EQ(X(first) > X(second), rtl);
    }
  }
}

}  // namespace
