// Input scripts for --replay.
#include <gtest/gtest.h>

#include "drivers/input_script.h"

TEST(InputScriptTest, ParsesEveryActionInFrameOrder) {
  std::string error;
  auto s = InputScript::Parse(
      "# a comment\n"
      "200 press PlayPanel.OnClickSetting\n"
      "120 tap 270 480   # trailing comment\n"
      "130 drag 10 20 30.5 40\n"
      "\n"
      "400 screenshot out.png\n"
      "900 quit\n",
      error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->actions.size(), 5u);
  EXPECT_EQ(s->actions[0].kind, InputAction::Kind::Tap);
  EXPECT_EQ(s->actions[0].frame, 120u);
  EXPECT_EQ(s->actions[0].x1, 270.0f);
  EXPECT_EQ(s->actions[1].kind, InputAction::Kind::Drag);
  EXPECT_EQ(s->actions[1].x2, 30.5f);
  EXPECT_EQ(s->actions[2].text, "PlayPanel.OnClickSetting");
  EXPECT_EQ(s->actions[3].text, "out.png");
  EXPECT_TRUE(s->hasScreenshots());
  EXPECT_EQ(s->actions[4].kind, InputAction::Kind::Quit);
}

TEST(InputScriptTest, BadLinesSayWhichLineAndWhy) {
  struct Case {
    const char* text;
    const char* expect;
  };
  for (const Case& c : {Case{"tap 1 2", "line 1: the line must start with a frame number"},
                        Case{"10 tap 1", "line 1: tap takes X Y"},
                        Case{"\n10 jump", "line 2: unknown action \"jump\""},
                        Case{"10 press Setting", "line 1: press takes Class.Handler"},
                        Case{"-5 quit", "line 1: the frame must be a whole number"}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}
