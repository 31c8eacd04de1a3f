// The small visual effects: the blinking message's timeline and restart, the pulse and its stop
// at the end of a pulse, the layout adapters' factor and what they write, the tutorial caption.
#include <cmath>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_scaler.h"
#include "player/setting_utils.h"
#include "support/ui_fixture.h"
#include "ui/blink_message.h"
#include "ui/camera_size_by_screen_width.h"
#include "ui/scale_by_screen_width.h"
#include "ui/sine_scale.h"
#include "ui/tutorial_text.h"
#include "ui/ui_sine_scale.h"

using namespace engine;

namespace {

class EffectsTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    AddTweens();
    SettingUtils::SetIsReducedMotion(false);  // the blinks and pulses, whatever this desktop asks
  }
  void AddTweens() { engine().AddSystem(std::make_unique<TweenSystem>()); }
  void Reboot(int w, int h) {
    BootUI(w, h);
    AddTweens();
  }

  // A message label as the game canvas has it: text, group and the component on one object.
  BlinkMessage* MakeBlink() {
    Text* t = UIFactory::CreateText(root(), "BlinkMessage", "", 150.0f);
    t->gameObject()->AddComponent<CanvasGroup>();
    return t->gameObject()->AddComponent<BlinkMessage>();
  }

  // Steps frames until `seconds` from now and records the game time of every change of the
  // text's drawing switch.
  std::vector<double> SwitchesOver(Text* text, double seconds) {
    std::vector<double> at;
    bool drawn = text->enabled();
    const double end = Time::timeAsDouble() + seconds;
    while (Time::timeAsDouble() < end) {
      Step();
      if (text->enabled() != drawn) {
        drawn = text->enabled();
        at.push_back(Time::timeAsDouble());
      }
    }
    return at;
  }
};

constexpr double kFrame = 1.0 / 60.0;

TEST_F(EffectsTest, BlinkFadesInSwitchesFourTimesEndingDrawnAndFadesOutBy2_4Seconds) {
  BlinkMessage* blink = MakeBlink();
  Step();
  CanvasGroup* group = blink->canvasGroup.get();
  Text* text = blink->text.get();
  ASSERT_TRUE(group && text);
  EXPECT_EQ(group->alpha, 0.0f);  // invisible from the start

  const double t0 = Time::timeAsDouble();
  blink->Show("COMPLETED");
  EXPECT_EQ(text->text, "COMPLETED");
  StepSeconds(0.31);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(text->enabled());

  const std::vector<double> switches = SwitchesOver(text, 2.3);
  ASSERT_EQ(switches.size(), 4u);
  // 0.3 s fade, 0.25 s pause, then a switch every 0.25 s.
  EXPECT_NEAR(switches.front() - t0, 0.80, 3 * kFrame);
  EXPECT_NEAR(switches.back() - t0, 1.55, 6 * kFrame);  // each period overshoots to the next frame
  // Fewer than three flashes (six switches) in any one second: no more than four switches
  // between any switch and a second later.
  for (size_t i = 0; i < switches.size(); ++i) {
    size_t within = 0;
    for (size_t j = i; j < switches.size() && switches[j] < switches[i] + 1.0; ++j) ++within;
    EXPECT_LT(within, 6u) << "from the switch at " << switches[i];
  }
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(blink->blinkCount, 4);
  EXPECT_EQ(group->alpha, 0.0f);
  EXPECT_TRUE(blink->gameObject()->activeSelf());  // stays in place, transparent

  // Fading out with the text drawn (checked half way through the fade of the second run).
  blink->Show("COMPLETED");
  StepSeconds(1.95);  // the fade-out runs from 1.8 s to 2.1 s
  EXPECT_TRUE(text->enabled());
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
}

TEST_F(EffectsTest, ShowWhileBlinkingRestartsFromTheBeginning) {
  BlinkMessage* blink = MakeBlink();
  Step();
  Text* text = blink->text.get();
  blink->Show("COMPLETED");
  StepSeconds(0.85);  // just after the first switch: hidden
  ASSERT_FALSE(text->enabled());
  ASSERT_EQ(blink->blinkCount, 1);

  blink->Show("AGAIN");
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(blink->canvasGroup->alpha, 0.0f);
  EXPECT_EQ(blink->blinkCount, 0);
  EXPECT_EQ(text->text, "AGAIN");
  Step();
  EXPECT_LT(blink->canvasGroup->alpha, 0.2f);  // fading in again from 0, not from 1

  // Only the new run's four switches follow; the old repetition is gone.
  const std::vector<double> switches = SwitchesOver(text, 3.0);
  EXPECT_EQ(switches.size(), 4u);
  EXPECT_EQ(blink->blinkCount, 4);
  EXPECT_TRUE(text->enabled());
  EXPECT_EQ(blink->canvasGroup->alpha, 0.0f);
}

TEST_F(EffectsTest, ADestroyedMessageStopsItsBlinkingQuietly) {
  BlinkMessage* blink = MakeBlink();
  Step();
  blink->Show("COMPLETED");
  StepSeconds(1.0);
  engine().Destroy(blink->gameObject());
  StepSeconds(2.0);
  EXPECT_EQ(engine().tasks().activeCount(), 0u);
  EXPECT_TRUE(log_->Texts(LogLevel::Error).empty());
}

// ---- the pulse, on a 3D object and on a UI element -------------------------------------------

template <class T>
class PulseTest : public EffectsTest {
 protected:
  T* Make() {
    if constexpr (std::is_same_v<T, UISineScale>)
      return UIFactory::CreateRect(root(), "Button")->gameObject()->template AddComponent<T>();
    else
      return engine().CreateObject("Piece")->template AddComponent<T>();
  }
};
using PulseTypes = ::testing::Types<SineScale, UISineScale>;
TYPED_TEST_SUITE(PulseTest, PulseTypes);

TYPED_TEST(PulseTest, PeaksAtAQuarterSecondAndStopsAtTheEndOfThePulseWithOneCallback) {
  TypeParam* pulse = this->Make();
  Transform* t = pulse->transform();
  t->localScale = glm::vec3(2.0f);  // the resting scale is whatever the object had at start
  this->Step();
  pulse->StartEffect();
  this->StepSeconds(0.25);
  EXPECT_NEAR(t->localScale.x, 2.2f, 1e-3f);
  EXPECT_EQ(t->localScale.x, t->localScale.z);
  this->StepSeconds(0.5);  // 0.75 s
  EXPECT_NEAR(t->localScale.y, 1.8f, 1e-3f);

  // A stop asked for at 0.4 s of a fresh pulse ends it at the 1 s mark, at the resting scale.
  pulse->StartEffect();
  this->StepSeconds(0.4);
  int calls = 0;
  pulse->StopEffect([&] { ++calls; });
  this->StepSeconds(0.55);
  EXPECT_TRUE(pulse->isStarting);
  EXPECT_EQ(calls, 0);
  this->StepSeconds(0.1);
  EXPECT_FALSE(pulse->isStarting);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t->localScale, glm::vec3(2.0f));
  this->StepSeconds(1.0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(t->localScale, glm::vec3(2.0f));

  // A start during a pending stop cancels the stop.
  pulse->StartEffect();
  this->StepSeconds(0.5);
  pulse->StopEffect(nullptr);
  pulse->StartEffect();
  this->StepSeconds(1.25);
  EXPECT_TRUE(pulse->isStarting);
  EXPECT_NEAR(t->localScale.x, 2.2f, 1e-3f);
}

TYPED_TEST(PulseTest, StartOnAwakePulsesFromTheFirstFrames) {
  TypeParam* pulse = this->Make();
  pulse->startOnAwake = true;
  this->StepSeconds(0.25);
  EXPECT_TRUE(pulse->isStarting);
  EXPECT_GT(pulse->transform()->localScale.x, 1.05f);
}

// ---- layout adapters -------------------------------------------------------------------------

TEST(LayoutFactor, ScreenAspectAgainstThe1080x1920Design) {
  struct Case {
    float w, h, expected;
  } cases[] = {
      {1080, 1920, 1.0f},     // the design aspect
      {1080, 2340, 0.8205f},  // a 9:19.5 phone
      {1440, 1080, 2.0f},     // 4:3 window: 2.37, limited
      {720, 1280, 1.0f},      // same aspect, other size
      {600, 1920, 0.5556f},   // narrow, inside the limits
      {400, 1920, 0.5f},      // narrower than the lower limit
      {1080, 0, 1.7778f},     // no height: taken as square
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ScaleByScreenWidth::LayoutFactor(c.w, c.h, 1080.0f / 1920.0f, 0.5f, 2.0f),
                c.expected, 1e-3f)
        << c.w << "x" << c.h;
}

TEST_F(EffectsTest, ScaleByScreenWidthScalesOrDividesAndFollowsTheScreen) {
  Reboot(1080, 2340);
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  auto make = [&](bool inverted, CanvasScaler* s) {
    RectTransform* rt = UIFactory::CreateRect(root(), "Panel");
    rt->transform()->localScale = {2.0f, 1.0f, 1.0f};
    return rt->gameObject()->AddComponent<ScaleByScreenWidth>([&](ScaleByScreenWidth& a) {
      a.canvasScaler = Ref<CanvasScaler>(s);
      a.inverted = inverted;
    });
  };
  ScaleByScreenWidth* grow = make(false, scaler);
  ScaleByScreenWidth* shrink = make(true, scaler);
  ScaleByScreenWidth* none = make(false, nullptr);
  // Set up at creation, before any frame.
  EXPECT_NEAR(grow->scale, 0.8205f, 1e-3f);
  EXPECT_NEAR(grow->transform()->localScale.x, 2.0f * 0.8205f, 1e-3f);
  EXPECT_NEAR(shrink->transform()->localScale.y, 1.0f / 0.8205f, 1e-3f);
  EXPECT_NEAR(grow->canvasWidthHeightRatio, 0.5625f, 1e-6f);

  engine().SetScreenSize(1440, 1080);  // the window is resized
  Step();
  EXPECT_EQ(grow->scale, 2.0f);
  EXPECT_EQ(grow->transform()->localScale, glm::vec3(4.0f, 2.0f, 2.0f));
  EXPECT_EQ(shrink->transform()->localScale, glm::vec3(1.0f, 0.5f, 0.5f));
  EXPECT_EQ(none->transform()->localScale, glm::vec3(2.0f, 1.0f, 1.0f));
  EXPECT_EQ(none->scale, 1.0f);
}

TEST_F(EffectsTest, CameraSizeByScreenWidthOnOrthographicAndPerspectiveCameras) {
  Reboot(1440, 1080);
  auto* scaler = canvas->GetComponent<CanvasScaler>();
  auto make = [&](bool ortho, CanvasScaler* s, float maxScale) {
    GameObject* go = engine().CreateObject("Camera");
    auto* cam = go->AddComponent<Camera>([&](Camera& c) {
      c.orthographic = ortho;
      c.orthographicSize = 5.0f;
      c.fieldOfView = 52.0f;
    });
    go->AddComponent<CameraSizeByScreenWidth>([&](CameraSizeByScreenWidth& a) {
      a.canvasScaler = Ref<CanvasScaler>(s);
      a.maxScale = maxScale;
    });
    return cam;
  };
  Camera* ortho = make(true, scaler, 2.0f);
  Camera* persp = make(false, scaler, 1.0f);
  Camera* unset = make(true, nullptr, 2.0f);
  Step();
  EXPECT_FLOAT_EQ(ortho->orthographicSize, 2.5f);  // twice as wide a screen: half the height
  EXPECT_FLOAT_EQ(persp->fieldOfView, 52.0f);  // limited to 1: wide windows keep the design height
  EXPECT_EQ(unset->orthographicSize, 5.0f);

  engine().SetScreenSize(1080, 2340);
  Step();
  EXPECT_NEAR(ortho->orthographicSize, 5.0f / 0.8205f, 1e-3f);
  // The same rule on tan(fov / 2): the visible width of the design aspect is kept.
  const float expected =
      glm::degrees(2.0f * std::atan(std::tan(glm::radians(26.0f)) / (1080.0f / 2340.0f / 0.5625f)));
  EXPECT_NEAR(persp->fieldOfView, expected, 1e-3f);
  EXPECT_NEAR(persp->fieldOfView, 61.5f, 0.1f);
  EXPECT_EQ(unset->orthographicSize, 5.0f);
}

// ---- the tutorial caption --------------------------------------------------------------------

TEST_F(EffectsTest, TutorialTextFadesInAtItsHeightAndOutBeforeSwitchingOff) {
  Text* label = UIFactory::CreateText(root(), "Caption", "", 60.0f, UIFactory::kInk, {900, 160});
  label->gameObject()->AddComponent<CanvasGroup>();
  auto* caption = label->gameObject()->AddComponent<TutorialText>();
  label->gameObject()->SetActive(false);
  Step();

  caption->Show(-320.0f, "Tap three identical pieces");
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_EQ(label->text, "Tap three identical pieces");
  EXPECT_EQ(label->rectTransform()->anchoredPosition, glm::vec2(0.0f, -320.0f));
  EXPECT_EQ(caption->canvasGroup->alpha, 0.0f);
  StepSeconds(0.1);
  EXPECT_GT(caption->canvasGroup->alpha, 0.2f);
  EXPECT_LT(caption->canvasGroup->alpha, 0.8f);
  StepSeconds(0.15);
  EXPECT_EQ(caption->canvasGroup->alpha, 1.0f);

  caption->Hide();
  StepSeconds(0.1);
  EXPECT_TRUE(label->gameObject()->activeSelf());
  StepSeconds(0.15);
  EXPECT_FALSE(label->gameObject()->activeSelf());
  EXPECT_EQ(caption->canvasGroup->alpha, 0.0f);

  // A Show while the Hide still fades wins: the caption stays on.
  caption->Show(-300.0f, "Again");
  caption->Hide();
  StepSeconds(0.05);
  caption->Show(-300.0f, "Again");
  StepSeconds(0.5);
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_EQ(caption->canvasGroup->alpha, 1.0f);
}

}  // namespace
