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
                        Case{"-5 quit", "line 1: the frame must be a whole number"},
                        Case{"10 tap nan nan", "line 1: tap takes X Y"},
                        Case{"10 drag 0 0 inf 5", "line 1: drag takes X1 Y1 X2 Y2"}}) {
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
