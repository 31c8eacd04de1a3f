// Timed actions on the real frame loop with a virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/time.h"
#include "support/engine_fixture.h"
#include "utils/action_utils.h"
#include "utils/coroutine_utils.h"

namespace {

// Has no behaviour of its own: it gives tasks an owner whose object can be destroyed or
// deactivated.
class Owner : public engine::ComponentOf<Owner> {
 public:
  ENGINE_COMPONENT_NAME(Owner)
};

class TimedActionsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    go = engine().CreateObject("owner");
    owner = go->AddComponent<Owner>();
  }
  engine::GameObject* go = nullptr;
  Owner* owner = nullptr;
};

TEST_F(TimedActionsTest, DelayNeverFiresInsideTheStartCallEvenWithZeroOrNegativeTime) {
  // Zero and negative waits both fire in the next frame, and the five extra frames show that it
  // happens once.
  for (float seconds : {0.0f, -1.0f}) {
    SCOPED_TRACE(::testing::Message() << seconds << " s");
    int calls = 0;
    auto h = CoroutineUtils::Delay(owner, seconds, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step(5);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(TimedActionsTest, DelayFiresInTheFirstFrameAtOrAfterItsTime) {
  int firedAtFrame = -1;
  // At 60 frames a second 0.5 s is 30 frames, so 29 steps are too few. The returned handle is
  // dropped, yet the action fires.
  CoroutineUtils::Delay(owner, 0.5f,
                        [&] { firedAtFrame = static_cast<int>(engine::Time::frameCount()); });
  Step(29);
  EXPECT_EQ(firedAtFrame, -1);
  Step();
  EXPECT_EQ(firedAtFrame, 30);
}

TEST_F(TimedActionsTest, RepeatFiresEveryPeriodAndNotAtTheStart) {
  std::vector<float> at;
  auto h = CoroutineUtils::Repeat(owner, 1.0f, [&] { at.push_back(engine::Time::time()); });
  EXPECT_TRUE(at.empty());
  StepSeconds(3.5);
  // The fourth call is due only after 3.5 s. The tolerances below grow because each wait can end
  // up to a frame late and the next counts from there.
  ASSERT_EQ(at.size(), 3u);
  EXPECT_NEAR(at[0], 1.0f, 0.02f);
  EXPECT_NEAR(at[1], 2.0f, 0.04f);
  EXPECT_NEAR(at[2], 3.0f, 0.06f);
}

TEST_F(TimedActionsTest, RepeatPeriodIncludesTheOvershootToTheNextFrame) {
  std::vector<float> at;
  auto h = CoroutineUtils::Repeat(owner, 0.25f, [&] { at.push_back(engine::Time::time()); });
  // The second wait counts from 0.3, not 0.25, so it is due at 0.55 and ends at 0.6.
  Step(20, 0.1);  // waits of 0.25 s end on frames of 0.1 s: 0.3, 0.6, 0.9 ...
  ASSERT_GE(at.size(), 3u);
  EXPECT_NEAR(at[0], 0.3f, 1e-4f);
  EXPECT_NEAR(at[1], 0.6f, 1e-4f);
  EXPECT_NEAR(at[2], 0.9f, 1e-4f);
}

TEST_F(TimedActionsTest, RepeatThatStopsItselfAfterTenCallsMakesExactlyTen) {
  int calls = 0;
  // Declared first so that the callback can capture it by reference; it is set by the time of the
  // first call, because Repeat makes none while starting.
  std::shared_ptr<CoroutineAction> h;
  h = CoroutineUtils::Repeat(owner, 0.1f, [&] {
    if (++calls == 10) h->Stop();
  });
  StepSeconds(3.0);
  EXPECT_EQ(calls, 10);
}

TEST_F(TimedActionsTest, LerpSeesRisingValuesThenExactlyOne) {
  std::vector<float> values;
  auto h = CoroutineUtils::Lerp(owner, 1.0f, [&](float t) { values.push_back(t); });
  EXPECT_TRUE(values.empty());  // the call with 0 falls in the start call, skipped
  // The fourth frame reaches 1.2 s, which is reported as exactly 1; the last two frames bring no
  // call.
  Step(6, 0.3);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_NEAR(values[0], 0.3f, 1e-5f);
  EXPECT_NEAR(values[1], 0.6f, 1e-5f);
  EXPECT_NEAR(values[2], 0.9f, 1e-5f);
  EXPECT_EQ(values[3], 1.0f);
}

TEST_F(TimedActionsTest, LerpOverZeroSecondsNeverCalls) {
  int calls = 0;
  // Not even the final 1 arrives, so a caller with a zero duration has to set its end state
  // itself.
  auto h = CoroutineUtils::Lerp(owner, 0.0f, [&](float) { ++calls; });
  Step(5);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimedActionsTest, WaitUntilAlreadyTrueEndsWithoutCalling) {
  int calls = 0;
  // The condition holds in the start call, where the new handle has no task yet: the callback is
  // skipped and later frames bring nothing.
  auto h = CoroutineUtils::WaitUntil(
      owner, [] { return true; }, [&] { ++calls; });
  Step(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimedActionsTest, WaitUntilCallsInTheFrameTheConditionFirstHolds) {
  int calls = 0;
  uint64_t calledAt = 0;
  auto h = CoroutineUtils::WaitUntil(
      owner, [] { return engine::Time::frameCount() >= 5; },
      [&] {
        ++calls;
        calledAt = engine::Time::frameCount();
      });
  Step(10);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledAt, 5u);
}

TEST_F(TimedActionsTest, DestroyedOwnerCancelsThePendingAction) {
  int calls = 0;
  auto h = CoroutineUtils::Delay(owner, 0.2f, [&] { ++calls; });
  engine().Destroy(go);
  Step(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimedActionsTest, DeactivatedOwnerEndsItsTasks) {
  int calls = 0;
  auto h = CoroutineUtils::Repeat(owner, 0.1f, [&] { ++calls; });
  // Seven frames are about 0.117 s, enough for one call. Deactivating ends the task for good:
  // switching the object back on does not resume it.
  Step(7);
  go->SetActive(false);
  go->SetActive(true);
  Step(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(TimedActionsTest, MissingOwnerStartsNothingAndStopChangesNothing) {
  CoroutineAction none(nullptr);
  int calls = 0;
  none.Delay(0.0f, [&] { ++calls; });
  none.Stop();
  EXPECT_EQ(none.coroutine, nullptr);
  Step(3);
  EXPECT_EQ(calls, 0);

  // A destroyed owner behaves the same and the handle keeps its old task.
  auto h = CoroutineUtils::Delay(owner, 10.0f, [] {});
  auto kept = h->coroutine;
  engine().Destroy(go);
  Step();
  // The owner is gone, so nothing starts, and the earlier task stays in the handle instead of
  // being cleared as Stop() does.
  h->Delay(0.0f, [&] { ++calls; });
  EXPECT_EQ(h->coroutine, kept);
  Step(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(TimedActionsTest, AReusedHandleDoesNotSkipTheFirstStepCallback) {
  // The second start on a handle that already holds a task: a callback due in the first step
  // is not skipped, because the handle's task is already set.
  auto h = CoroutineUtils::Delay(owner, 10.0f, [] {});
  int calls = 0;
  h->WaitUntil([] { return true; }, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST_F(TimedActionsTest, StoppedHandleNeverCalls) {
  int calls = 0;
  auto h = CoroutineUtils::Delay(owner, 0.1f, [&] { ++calls; });
  h->Stop();
  EXPECT_EQ(h->coroutine, nullptr);
  Step(20);
  EXPECT_EQ(calls, 0);
}

TEST(ActionUtilsTest, ExecuteOnceCallsAStoredCallbackOnce) {
  int calls = 0;
  Action field = [&] { ++calls; };
  ActionUtils::ExecuteOnce(field);
  ActionUtils::ExecuteOnce(field);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(field);

  Action empty;
  ActionUtils::ExecuteOnce(empty);  // nothing happens
  ActionUtils::Execute(empty);

  // A callback that stores a new callback into the same field keeps it; a nested ExecuteOnce
  // on that field during the call finds it empty.
  int nested = 0;
  // ExecuteOnce has to empty the field before it calls: cleared afterwards, the callback stored
  // here would be lost, and the nested call would run this one again without end.
  field = [&] {
    ActionUtils::ExecuteOnce(field);
    field = [&] { ++nested; };
  };
  ActionUtils::ExecuteOnce(field);
  EXPECT_EQ(nested, 0);
  ActionUtils::ExecuteOnce(field);
  EXPECT_EQ(nested, 1);

  ActionOf<int> withData = [&](int v) { calls += v; };
  ActionUtils::ExecuteOnce(withData, 10);
  // The field is empty by now, so 10 is added once to the earlier 1, giving 11 and not 21.
  ActionUtils::ExecuteOnce(withData, 10);
  EXPECT_EQ(calls, 11);
}

}  // namespace
