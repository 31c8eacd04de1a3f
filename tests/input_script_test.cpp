// Input scripts for --replay.
#include <gtest/gtest.h>

#include <fmt/format.h>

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
                        Case{"-5 quit", "line 1: the frame must be a whole number"},
                        Case{"10 down 1", "line 1: down takes X Y and an optional whole"},
                        Case{"10 up 1 2 0.5", "line 1: up takes X Y and an optional whole"}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

TEST(InputScriptTest, RecordedPointerLinesKeepEveryBitOfTheirFloats) {
  // 0.1f is 0.100000001490116119384765625; as a top-left Y in a 960-pixel screen the recorder
  // writes 960 - that, which a float cannot hold, and the replay must get 0.1f back.
  const double y = 960.0 - static_cast<double>(0.1f);
  std::string error;
  auto s = InputScript::Parse(fmt::format("5 down 1.5 {}\n5 move 2 3 7\n6 up 2 3\n", y), error);
  ASSERT_TRUE(s) << error;
  ASSERT_EQ(s->actions.size(), 3u);
  EXPECT_EQ(s->actions[0].kind, InputAction::Kind::Down);
  EXPECT_EQ(static_cast<float>(960.0 - s->actions[0].y1), 0.1f);
  EXPECT_NE(960.0f - static_cast<float>(s->actions[0].y1), 0.1f);  // the float path loses it
  EXPECT_EQ(s->actions[1].kind, InputAction::Kind::Move);
  EXPECT_EQ(s->actions[1].pointerId, 7);
  EXPECT_EQ(s->actions[2].kind, InputAction::Kind::Up);
  EXPECT_EQ(s->actions[2].pointerId, 0);
}
