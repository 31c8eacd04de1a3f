// The popup protocol: effects counted per call, the hide animation, reopening, the registry's
// exact-class rule and fixed contents, the confirmation's and the notice's callbacks, refused
// parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "scenes/ui_style.h"
#include "support/popup_fixture.h"
#include "ui/confirm_popup.h"
#include "ui/notify_popup.h"
#include "ui/popup_effect_fade.h"
#include "ui/popup_effect_move.h"

namespace {

// A popup that records its hooks, and whether it was active when each ran.
class ProbePopup : public engine::ComponentOf<ProbePopup, UIPopup> {
 public:
  ENGINE_COMPONENT_NAME(ProbePopup)
  int beforeShow = 0, afterShow = 0, beforeHide = 0, afterHide = 0;
  // Starts true so that a hook that never ran, or ran while the object was still active, fails the
  // check for false.
  bool activeAtAfterHide = true;
  bool OnBeforeShow(const PopupParam&) override {
    // Returning true lets the showing go ahead; the count also reveals a second Show on a popup
    // that is already open.
    ++beforeShow;
    return true;
  }
  void OnAfterShow(const PopupParam&) override { ++afterShow; }
  void OnBeforeHide() override { ++beforeHide; }
  void OnAfterHide() override {
    ++afterHide;
    // Sampled inside the hook, because by the time a test looks at the object the order of
    // deactivation and hook can no longer be seen.
    activeAtAfterHide = gameObject()->activeSelf();
  }
};

// An effect the test completes by hand: the slowest effect of a popup.
class ManualEffect : public engine::ComponentOf<ManualEffect, UIPopupEffect> {
 public:
  ENGINE_COMPONENT_NAME(ManualEffect)
  Action pending;
  // The callback is kept instead of called, so the popup goes on waiting for this effect until the
  // test runs pending. Show and Hide share the slot, and a later call replaces what it held.
  void Show(Action done) override { pending = std::move(done); }
  void Hide(Action done) override { pending = std::move(done); }
};

// Adds nothing but a class identity of its own, so a lookup by base class and one by exact class
// give different answers.
class DerivedConfirmPopup : public engine::ComponentOf<DerivedConfirmPopup, ConfirmPopup> {
 public:
  ENGINE_COMPONENT_NAME(DerivedConfirmPopup)
};

class PopupFrameworkTest : public PopupFixture {
 protected:
  // A popup built as the game builds its popups: group, fade, slide, hidden.
  struct Probe {
    ProbePopup* popup;
    engine::CanvasGroup* group;
    engine::GameObject* panel;
  };
  // The manual effect sits on the popup's own object, beside the ones the frame brings.
  // FinishPopup comes last and leaves the popup hidden, so each test starts from a closed popup.
  Probe MakeProbe(bool withManualEffect = false) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* go = UIStyle::PopupFrame(root(), "Probe", "PROBE", {800, 600}, panel);
    if (withManualEffect) go->AddComponent<ManualEffect>();
    auto* popup = go->AddComponent<ProbePopup>();
    UIStyle::FinishPopup(go, panel);
    return {popup, go->GetComponent<engine::CanvasGroup>(), panel};
  }
};

TEST_F(PopupFrameworkTest, AfterShowFollowsOnceWhenTheFadeAndTheSlideHaveBothEnded) {
  Probe p = MakeProbe();
  p.popup->Show();
  EXPECT_TRUE(p.popup->gameObject()->activeSelf());
  EXPECT_EQ(p.popup->popupEffects.size(), 2u);
  // Both effects take their starting pose inside Show itself, before any frame has run: fully
  // transparent and 500 units up.
  EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(p.panel->transform()->localPosition.y, 500.0f);
  // The two steps bracket the end of the opening: still running after 0.25 s, finished by 0.35 s.
  // Other tests here wait 0.35 s or more for the same reason.
  StepSeconds(0.25);
  EXPECT_EQ(p.popup->afterShow, 0);
  StepSeconds(0.1);
  EXPECT_EQ(p.popup->afterShow, 1);
  EXPECT_FLOAT_EQ(p.group->alpha, 1.0f);
  EXPECT_FLOAT_EQ(p.panel->transform()->localPosition.y, 0.0f);
  // Two effects have reported by now; the extra second shows that the hook ran once for the pair
  // and not once for each.
  StepSeconds(1.0);
  EXPECT_EQ(p.popup->afterShow, 1);
}

TEST_F(PopupFrameworkTest, TheSlowestEffectDecidesWhenTheHooksRun) {
  Probe p = MakeProbe(/*withManualEffect=*/true);
  auto* manual = p.popup->GetComponent<ManualEffect>();
  p.popup->Show();
  StepSeconds(1.0);  // fade and slide are long done
  EXPECT_EQ(p.popup->afterShow, 0);
  // Running the held callback is the last report the popup was waiting for, so the hook follows
  // within this call, without another frame.
  ActionUtils::ExecuteOnce(manual->pending);
  EXPECT_EQ(p.popup->afterShow, 1);

  p.popup->Hide();
  StepSeconds(1.0);
  // Hiding waits in the same way: with one effect outstanding the object has to stay active, or
  // the slowest animation would be cut off.
  EXPECT_TRUE(p.popup->gameObject()->activeSelf());
  EXPECT_EQ(p.popup->afterHide, 0);
  ActionUtils::ExecuteOnce(manual->pending);
  EXPECT_FALSE(p.popup->gameObject()->activeSelf());
  EXPECT_EQ(p.popup->afterHide, 1);
}

TEST_F(PopupFrameworkTest, HideStaysVisibleForItsAnimationAndDeactivatesBeforeAfterHide) {
  Probe p = MakeProbe();
  p.popup->Show();
  // Lets the opening finish first, so that what follows measures the hide animation alone.
  StepSeconds(0.4);
  p.popup->Hide();
  EXPECT_EQ(p.popup->beforeHide, 1);
  StepSeconds(0.25);
  EXPECT_TRUE(p.popup->gameObject()->activeSelf());
  EXPECT_GT(p.group->alpha, 0.0f);
  EXPECT_EQ(p.popup->afterHide, 0);
  StepSeconds(0.1);
  EXPECT_FALSE(p.popup->gameObject()->activeSelf());
  EXPECT_EQ(p.popup->afterHide, 1);
  EXPECT_FALSE(p.popup->activeAtAfterHide);
}

TEST_F(PopupFrameworkTest, ShowingAnOpenPopupAgainSnapsBackAndAnimatesAgain) {
  Probe p = MakeProbe();
  p.popup->Show();
  StepSeconds(0.4);
  ASSERT_EQ(p.popup->afterShow, 1);
  p.popup->Show();
  EXPECT_EQ(p.popup->beforeShow, 2);
  EXPECT_FLOAT_EQ(p.group->alpha, 0.0f);
  EXPECT_FLOAT_EQ(p.panel->transform()->localPosition.y, 500.0f);
  // The alpha lies strictly between its ends at 0.15 s, so the second showing really animates and
  // does not jump to the open pose.
  StepSeconds(0.15);
  EXPECT_GT(p.group->alpha, 0.0f);
  EXPECT_LT(p.group->alpha, 1.0f);
  StepSeconds(0.2);
  // One hook per showing: the first gave 1 and the repeat makes it 2.
  EXPECT_EQ(p.popup->afterShow, 2);
  EXPECT_FLOAT_EQ(p.panel->transform()->localPosition.y, 0.0f);
}

// With no effect to wait for, both hooks run inside Show and Hide themselves, which is why no step
// is taken between the calls and the checks.
TEST_F(PopupFrameworkTest, APopupWithoutEffectsOpensAndClosesAtOnce) {
  engine::RectTransform* rt = engine::UIFactory::CreateStretched(root(), "Bare");
  auto* popup = rt->gameObject()->AddComponent<ProbePopup>();
  rt->gameObject()->SetActive(false);
  popup->Show();
  EXPECT_TRUE(rt->gameObject()->activeSelf());
  EXPECT_EQ(popup->afterShow, 1);
  popup->Hide();
  EXPECT_FALSE(rt->gameObject()->activeSelf());
  EXPECT_EQ(popup->afterHide, 1);
}

TEST_F(PopupFrameworkTest, TheRegistryMatchesTheExactClassAndIsFilledOnce) {
  // A fresh manager whose first popup merely derives from ConfirmPopup.
  Boot();
  // This test assembles its own systems after Boot(), so the fixture's ui is pointed at the new
  // one.
  ui = engine().AddSystem(std::make_unique<engine::UISystem>(engine()));
  engine().AddSystem(std::make_unique<engine::TweenSystem>());
  engine::Canvas* c = engine::UIFactory::CreateCanvas(engine(), "Popups", 100);
  // Created before the exact one, so a search that accepted the first object castable to
  // ConfirmPopup would return this popup.
  auto* derived = engine::UIFactory::CreateStretched(c->transform(), "Derived")
                      ->gameObject()
                      ->AddComponent<DerivedConfirmPopup>();
  auto* exact = engine::UIFactory::CreateStretched(c->transform(), "Exact")
                    ->gameObject()
                    ->AddComponent<ConfirmPopup>();
  auto* mgr = c->gameObject()->AddComponent<UIManager>();
  EXPECT_EQ(mgr->GetPopup<ConfirmPopup>(), nullptr);  // not started yet
  // The first step starts the manager, which then collects the popups already under its canvas.
  // They have to exist by then to be registered.
  Step();
  EXPECT_EQ(mgr->popups.size(), 2u);
  EXPECT_EQ(mgr->GetPopup<ConfirmPopup>(), exact);
  EXPECT_EQ(mgr->GetPopup<DerivedConfirmPopup>(), derived);

  // Added after the start: never registered, so never shown.
  auto* late = engine::UIFactory::CreateStretched(c->transform(), "Late")
                   ->gameObject()
                   ->AddComponent<NotifyPopup>();
  // Inactive from the outset, so the last check can tell whether ShowNotify opened it.
  late->gameObject()->SetActive(false);
  // Several frames pass to show that the manager does not look for popups again later.
  Step(5);
  EXPECT_EQ(mgr->GetPopup<NotifyPopup>(), nullptr);
  mgr->ShowNotify("hello", nullptr);
  EXPECT_FALSE(late->gameObject()->activeSelf());
}

TEST_F(PopupFrameworkTest, YesPressedTwiceCallsTheCallbackOnce) {
  int yes = 0, no = 0;
  manager()->ShowConfirm(
      "Replay the current level?", [&] { ++yes; }, [&] { ++no; });
  StepSeconds(0.35);
  // GetPopup returns the base type; the registry's exact-class match is what makes this downcast
  // valid.
  auto* popup = static_cast<ConfirmPopup*>(manager()->GetPopup<ConfirmPopup>());
  EXPECT_EQ(popup->text->text, "Replay the current level?");
  auto button = ui->FindButton("ConfirmPopup.OnClickYes");
  ASSERT_TRUE(button) << button.error;
  // The centre is looked up once and reused, so both taps land on the same spot. The button counts
  // both clicks, yet the callback is used up by the first.
  Tap(button.screenCenter.x, button.screenCenter.y);
  Tap(button.screenCenter.x, button.screenCenter.y);  // while it closes
  EXPECT_EQ(button.button->clickCount(), 2);
  EXPECT_EQ(yes, 1);
  // Waits past the end of the hide animation, in case the callback were run again on closing.
  StepSeconds(0.5);
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_TRUE(
      static_cast<bool>(popup->onNo));  // the other answer's callback stays until the next showing
}

TEST_F(PopupFrameworkTest, NoWithAnEmptyCallbackJustCloses) {
  int yes = 0;
  manager()->ShowConfirm(
      "Replay the current level?", [&] { ++yes; }, nullptr);
  // The nullptr passed for the "no" answer still arrives as a parameter, just an empty one.
  // Leaving "onNo" out altogether refuses the showing, as the last test checks.
  UIPopup* popup = manager()->GetPopup<ConfirmPopup>();
  EXPECT_TRUE(popup->gameObject()->activeSelf());  // an empty "onNo" is present
  StepSeconds(0.35);
  Press("ConfirmPopup.OnClickNo");
  StepSeconds(0.35);
  EXPECT_FALSE(popup->gameObject()->activeSelf());
  EXPECT_EQ(yes, 0);
  // Choosing an answer with no callback is a normal case and must not log an error.
  EXPECT_EQ(log_->Texts(engine::LogLevel::Error), std::vector<std::string>{});
}

TEST_F(PopupFrameworkTest, TheNoticeCallsBackOnlyOnceItHasGone) {
  UIPopup* popup = manager()->GetPopup<NotifyPopup>();
  int closed = 0;
  // Starts true, so the final check passes only if the callback ran and found the popup inactive.
  bool activeWhenClosed = true;
  manager()->ShowNotify("The video is not available now, please try it later!", [&] {
    ++closed;
    activeWhenClosed = popup->gameObject()->activeSelf();
  });
  StepSeconds(0.35);
  Press("NotifyPopup.Hide");
  // The hide is still running at 0.2 s and over by 0.4 s, so the callback must fall between the
  // two checks.
  StepSeconds(0.2);
  EXPECT_EQ(closed, 0);
  StepSeconds(0.2);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(activeWhenClosed);
}

// A parameter must hold exactly the expected type, with no conversion: "Q" stays a C string and is
// not taken for a std::string, and a lambda keeps its own type instead of becoming an Action.
// Callers have to spell out std::string and Action when filling the dictionary.
TEST_F(PopupFrameworkTest, AMissingOrMistypedParameterStopsTheShowingWithAnErrorLine) {
  UIPopup* popup = manager()->GetPopup<ConfirmPopup>();
  struct Case {
    const char* what;
    PopupParams params;
    const char* error;
  } cases[] = {
      {"no onNo",
       {{"text", std::string("Q")}, {"onYes", Action{}}},
       "ConfirmPopup was shown without the parameter \"onNo\""},
      {"text as a C string",
       {{"text", "Q"}, {"onYes", Action{}}, {"onNo", Action{}}},
       "ConfirmPopup was shown with the parameter \"text\" holding a value of another type"},
      {"a bare lambda",
       {{"text", std::string("Q")}, {"onYes", [] {}}, {"onNo", Action{}}},
       "ConfirmPopup was shown with the parameter \"onYes\" holding a value of another type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, an error line from an earlier row could satisfy the check.
    log_->Clear();
    manager()->ShowPopup<ConfirmPopup>(std::make_shared<PopupParams>(c.params));
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << c.what;
    EXPECT_TRUE(log_->Contains(c.error)) << c.what;
  }
  manager()->ShowPopup<ConfirmPopup>();  // no dictionary at all
  EXPECT_FALSE(popup->gameObject()->activeSelf());
}

}  // namespace
