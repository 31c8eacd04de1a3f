// Input scripts for --replay.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "drivers/input_script.h"

// The press at frame 200 is written first but must end up third, behind the tap at 120 and the
// drag at 130.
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
  // Seven lines yield five actions: the comment line and the blank line produce none.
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
                        Case{"10 tap nan nan", "line 1: tap takes X Y"},
                        Case{"10 drag 0 0 inf 5", "line 1: drag takes X1 Y1 X2 Y2"},
                        Case{"10 down 1", "line 1: down takes X Y and an optional whole"},
                        Case{"10 up 1 2 0.5", "line 1: up takes X Y and an optional whole"}}) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.expect), std::string::npos) << error;
  }
}

// A bad line is quoted as a short printable excerpt: a 3 MB line or a binary file's bytes
// would otherwise be the whole of one "line" of the log.
TEST(InputScriptTest, ABadLineIsQuotedAsAShortPrintableExcerpt) {
  struct Case {
    std::string text;
    std::string quoted;  // the error's end
  } cases[] = {
      {"10 jump " + std::string(3'000'000, 'x'), ": \"10 jump " + std::string(52, 'x') + "\"..."},
      {std::string("\x7f"
                   "ELF\x02\x01\x01\0\xff\xfe",
                   10),
       ": \"\\x7fELF\\x02\\x01\\x01\\x00\\xff\\xfe\""},
      {"10 tap ключ 1", ": \"10 tap ключ 1\""},  // well-formed UTF-8 stays readable
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quoted);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, error));
    ASSERT_GE(error.size(), c.quoted.size());
    EXPECT_EQ(error.substr(error.size() - c.quoted.size()), c.quoted);
    EXPECT_LT(error.size(), 200u);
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
