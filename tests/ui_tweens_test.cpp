// The UI tween shortcuts move what they name, finish on time, and die with their element.
#include "engine/ui/ui_tweens.h"
#include "engine/tween/tween_system.h"
#include "support/ui_fixture.h"

using namespace engine;

class UITweensTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    engine().AddSystem(std::make_unique<TweenSystem>());
  }
};

TEST_F(UITweensTest, FadeMoveAndColourReachTheirEnds) {
  GameObject* popup = engine().CreateObject("Popup", root());
  auto* group = popup->AddComponent<CanvasGroup>();
  group->alpha = 0.0f;
  auto* im = UIFactory::CreateImage(popup->transform(), "Im", glm::vec4(1.0f), {100, 100});
  auto* rt = im->rectTransform();
  rt->anchoredPosition = {40, 0};
  bool faded = false;
  UITweens::DOFade(group, 1.0f, 0.3f).OnComplete([&] { faded = true; });
  UITweens::DOAnchorPosY(rt, -960.0f, 0.3f);
  UITweens::DOColor(im, {1.0f, 0.0f, 0.0f, 0.5f}, 0.3f);
  StepSeconds(0.15);
  EXPECT_GT(group->alpha, 0.5f);  // quadratic ease-out: past half way at half time
  EXPECT_LT(group->alpha, 1.0f);
  rt->anchoredPosition.x = 70.0f;  // the other axis is left to whoever else moves it
  StepSeconds(0.2);
  EXPECT_TRUE(faded);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(rt->anchoredPosition, glm::vec2(70.0f, -960.0f));
  EXPECT_EQ(im->color, glm::vec4(1.0f, 0.0f, 0.0f, 0.5f));
  UITweens::DOFade(im, 0.0f, 0.1f);
  UITweens::DOAnchorPos(rt, {0, 0}, 0.1f);
  StepSeconds(0.2);
  EXPECT_EQ(im->color, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(rt->anchoredPosition, glm::vec2(0.0f));
}

TEST_F(UITweensTest, ADestroyedElementEndsItsTweenQuietly) {
  auto* im = UIFactory::CreateImage(root(), "Im", glm::vec4(1.0f), {100, 100});
  bool completed = false;
  Tween t = UITweens::DOAnchorPos(im->rectTransform(), {500, 500}, 0.5f).OnComplete([&] {
    completed = true;
  });
  StepSeconds(0.1);
  engine().Destroy(im->gameObject());
  StepSeconds(0.6);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(completed);
  EXPECT_TRUE(log_->Texts(LogLevel::Error).empty());
  // No target at all is a caller error, said once.
  EXPECT_FALSE(UITweens::DOFade(static_cast<CanvasGroup*>(nullptr), 1.0f, 0.3f).IsActive());
  EXPECT_EQ(log_->Texts(LogLevel::Error),
            std::vector<std::string>{"UITweens::DOFade was given no target"});
}
