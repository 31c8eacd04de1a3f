// Tweens on the real frame loop with a virtual clock: easing, timing, completion, killing,
// target lifetime, Transform shortcuts and sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"
#include "support/engine_fixture.h"

using engine::Ease;
using engine::Easing;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

namespace {

// Counts from the last Boot, so after Boot and Step(n) the latest frame is number n. The expected
// completion frames below rely on that.
int Frame() { return static_cast<int>(engine::Time::frameCount()); }

// A value that only a tween should write, with a count of writes.
struct Probe {
  float value = 0.0f;
  int writes = 0;
  // Both lambdas hold `this`, so a Probe must stay at its address until its tween is over. The
  // start value comes through the getter, which lets a test change `value` before the tween starts
  // moving.
  Tween To(float end, float seconds) {
    return Tweens::To([this] { return value; },
                      [this](float v) {
                        value = v;
                        ++writes;
                      },
                      end, seconds);
  }
};

// Lets a test run code from inside a component's Update, in the middle of a frame, and also serves
// as a component that can be destroyed as a tween's target.
class Holder : public engine::ComponentOf<Holder> {
 public:
  ENGINE_COMPONENT_NAME(Holder)
  std::function<void()> onUpdate;

 protected:
  void Update() override {
    // The target lifetime test adds a Holder without a callback, and calling an empty
    // std::function throws.
    if (onUpdate) onUpdate();
  }
};

// Boots an engine and registers a tween system with it. A test that calls Boot again gets a new
// engine without one, so it has to call AddSystem itself before making tweens.
class TweenTest : public EngineFixture {
 protected:
  void SetUp() override {
    // The base class goes first: AddSystem needs the engine to be there.
    EngineFixture::SetUp();
    AddSystem();
  }
  void AddSystem() { engine().AddSystem(std::make_unique<engine::TweenSystem>()); }
  engine::GameObject* MakeObject(const char* name = "piece") { return engine().CreateObject(name); }
};

// ---- easing ---------------------------------------------------------------------------------

TEST(Easing, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // In and Out forms mirror each other, so their values at 0.5 add up to 1: InBounce 0.234375 and
  // OutBounce 0.765625. An InOut form at 0.25 is half the In form at 0.5: InOutQuad gives 0.25 / 2
  // = 0.125.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},
      {Ease::InSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.25f, (1.0f - std::sqrt(0.5f)) / 2.0f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InBack, 0.5f, -0.0876975f},  // pulls back before leaving
      {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots, then settles
      {Ease::InOutBack, 0.25f, -0.0996818f},
      {Ease::InOutBack, 0.75f, 1.0996818f},
      {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::Linear, -1.0f, 0.0f},  // clamped
      {Ease::OutBack, 2.0f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << Easing::Name(c.ease) << " at " << c.t;

  // Walks the enum by number up to InOutBounce, so an ease added after that one is not covered
  // until this bound moves. Both ends are compared exactly, without a tolerance, because a tween
  // has to start and finish on its own values.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const Ease ease = static_cast<Ease>(e);
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << Easing::Name(ease);
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << Easing::Name(ease);
  }
  // OutBack's overshoot peaks about 10% past the end.
  float peak = 0.0f;
  // Steps of 0.01 are fine enough here: the curve is flat around its peak near t = 0.58, so the
  // nearest sample is well within the tolerance.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, Easing::Evaluate(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1f, 0.005f);
}

TEST_F(TweenTest, DefaultEaseIsQuadraticOutAndValuesAreNotSnapped) {
  Probe p;
  p.To(10.0f, 1.0f);
  // Half the duration leaves 0.5 to go, and quadratic out gives 1 - 0.5 * 0.5 = 0.75 of the way,
  // so 7.5 out of 10.
  StepSeconds(0.5);
  EXPECT_NEAR(p.value, 7.5f, 1e-3f);  // linear would give 5, whole units 8

  Probe q;
  // An ease set on the returned handle still counts, since the tween has not moved yet: 0.5 * 0.5
  // = 0.25.
  q.To(1.0f, 1.0f).SetEase(Ease::InQuad);
  StepSeconds(0.5);
  EXPECT_NEAR(q.value, 0.25f, 1e-3f);
}

// ---- timing and completion -----------------------------------------------------------------

TEST_F(TweenTest, CompletesInTheFirstFrameAtOrAfterItsDurationWithTheExactEndValue) {
  struct Case {
    double dt;
    float duration;
    int frames;
  };
  // `frames` is the first whole number of steps that reaches the duration: at 0.07 s, four steps
  // make 0.28 and five make 0.35, so 0.3 s takes five. A zero duration still needs one frame. As a
  // double, 0.3f is slightly more than 0.1 + 0.1 + 0.1, so a strict comparison in doubles would
  // take a fourth step where three are expected.
  const Case cases[] = {{1.0 / 60.0, 0.15f, 9},
                        {1.0 / 60.0, 0.3f, 18},
                        {0.07, 0.3f, 5},
                        {0.1, 0.3f, 3},
                        {1.0 / 30.0, 0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "dt " << c.dt << ", duration " << c.duration);
    // The frame length is fixed at boot, so each case starts a new engine. That also restarts the
    // frame count, which is why completedAt can be compared directly with c.frames.
    Boot(540, 960, c.dt);
    AddSystem();
    Probe p;
    p.value = 0.3f;
    std::vector<std::string> events;
    int completedAt = -1;
    Tween t = p.To(0.7f, c.duration)
                  .SetEase(Ease::OutElastic)
                  .OnUpdate([&] { events.push_back("update " + std::to_string(p.value)); })
                  .OnComplete([&] {
                    events.push_back("complete " + std::to_string(p.value));
                    completedAt = Frame();
                    // The event strings hold only six decimals, so the exact comparison has to be
                    // made on the float itself.
                    EXPECT_EQ(p.value, 0.7f);
                  });
    EXPECT_EQ(p.writes, 0) << "nothing moves inside the call";
    // For the zero duration this is Step(0), and the checks after it see the tween still active
    // before any frame has run.
    Step(c.frames - 1);
    EXPECT_EQ(completedAt, -1) << "dt " << c.dt << " duration " << c.duration;
    EXPECT_TRUE(t.IsActive());
    Step(1);
    EXPECT_EQ(completedAt, c.frames) << "dt " << c.dt << " duration " << c.duration;
    EXPECT_FALSE(t.IsActive());
    Step(10);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), "complete " + std::to_string(0.7f)) << "completion fires once, last";
    EXPECT_EQ(events[events.size() - 2], "update " + std::to_string(0.7f))
        << "the last update shows the end value";
    // One update for each frame plus one completion, so nine frames give ten events. The ten extra
    // frames above must add nothing.
    EXPECT_EQ(static_cast<int>(events.size()), c.frames + 1);
  }
}

TEST_F(TweenTest, ATweenMadeDuringAFrameMeasuresTimeFromTheCall) {
  auto* holder = MakeObject()->AddComponent<Holder>();
  Probe p;
  int completedAt = -1;
  holder->onUpdate = [&] {
    // Made in frame 5, the tween needs 0.1 s, which is six frames at 1/60 s: frames 6 to 11. Had
    // it counted the rest of its own frame as a full step, it would end in frame 10.
    if (Frame() == 5) p.To(1.0f, 0.1f).OnComplete([&] { completedAt = Frame(); });
  };
  Step(5);
  EXPECT_EQ(p.writes, 0) << "the tween phase of its own frame leaves it alone";
  Step(6);
  EXPECT_EQ(completedAt, 11);
}

TEST_F(TweenTest, DelayWaitsOnTheGameClockAndReadsTheStartValueWhenItStarts) {
  Probe p;
  int completedAt = -1;
  // The delay takes 12 frames and the move 6, so the end falls in frame 18. At frame 15 the linear
  // move is half done: from the changed start of 0.5 that gives 0.75, whereas a start read at
  // creation would give 0.5.
  p.To(1.0f, 0.1f).SetDelay(0.2f).SetEase(Ease::Linear).OnComplete([&] { completedAt = Frame(); });
  Step(6);
  p.value = 0.5f;  // changed while the tween waits
  Step(5);
  EXPECT_EQ(p.writes, 0);
  Step(4);  // 0.05 s into the move
  EXPECT_NEAR(p.value, 0.75f, 1e-4f);
  Step(3);
  EXPECT_EQ(completedAt, 18);
  EXPECT_EQ(p.value, 1.0f);
}

TEST_F(TweenTest, PausedTweensKeepTheirPlace) {
  Probe p;
  Tween t = p.To(1.0f, 0.2f).SetEase(Ease::Linear);
  Step(6);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  EXPECT_TRUE(t.IsActive());
  const float held = p.value;
  // Only six frames of the move are left, so a tween that let time pass during the pause would
  // finish at once on Play or be over already.
  Step(30);
  EXPECT_EQ(p.value, held);
  t.Play();
  Step(6);
  EXPECT_EQ(p.value, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndCompleteJumpsToTheEnd) {
  Probe killed, completed, early;
  int killedCalls = 0, completedCalls = 0, earlyCalls = 0;
  Tween a = killed.To(1.0f, 1.0f).OnComplete([&] { ++killedCalls; });
  Tween b = completed.To(1.0f, 1.0f).OnComplete([&] { ++completedCalls; });
  // The long delay means this tween has written nothing by the time Complete is called, so its end
  // value can only come from that call.
  Tween c = early.To(1.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++earlyCalls; });
  Step(10);
  const float held = killed.value;
  // A plain Kill ends the tween without OnComplete, while Kill(true) first writes the end value
  // and fires OnComplete, just as Complete does.
  a.Kill();
  b.Kill(true);
  c.Complete();
  EXPECT_FALSE(a.IsActive());
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  EXPECT_EQ(completed.value, 1.0f);
  EXPECT_EQ(early.value, 1.0f) << "completing a tween still in its delay writes the end value";
  // With the ten frames before, this runs past the one second each move lasts, so a tween that was
  // still alive would have finished and raised its count.
  Step(70);
  EXPECT_EQ(killed.value, held);
  EXPECT_EQ(killedCalls, 0);
  EXPECT_EQ(completedCalls, 1);
  EXPECT_EQ(earlyCalls, 1);
  b.Complete();  // already over: nothing happens again
  EXPECT_EQ(completedCalls, 1);
}

TEST_F(TweenTest, NullAndStaleHandlesAreHarmless) {
  Tween null;
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(null.IsActive());
  // Setters on a null handle must keep returning something that can be chained, and must drop the
  // callback: FAIL would run if it were ever called.
  null.SetEase(Ease::Linear).SetDelay(1.0f).OnComplete([] { FAIL(); }).Kill();
  null.Complete();
  EXPECT_EQ(null.Duration(), 0.0f);

  Probe p;
  Tween old = p.To(1.0f, 1.0f);
  Boot();  // a new engine and a new tween system; the old handle's slot gets reused
  AddSystem();
  Probe q;
  Tween fresh = q.To(1.0f, 1.0f);
  EXPECT_FALSE(old.IsActive());
  // A handle matched by its slot alone would end the new tween here; the old handle must know that
  // its own tween is gone.
  old.Kill();
  EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, CallbacksMayMakeKillAndCompleteTweens) {
  Probe a, b, c, self;
  // Declared ahead of the callbacks that capture them by reference. `tb` is filled in only after
  // the callback that kills it is written, which works because that callback first runs in a later
  // frame.
  Tween tb;
  Tween tc;
  int bUpdatesAfterKill = 0;
  bool bKilled = false;
  int selfCompletes = 0;
  a.To(1.0f, 0.1f).OnComplete([&] {
    tb.Kill();  // b is later in this frame's pass: it must not move again
    bKilled = true;
    tc = c.To(1.0f, 0.1f);
    EXPECT_EQ(c.writes, 0);
  });
  tb = b.To(1.0f, 1.0f).OnUpdate([&] {
    if (bKilled) ++bUpdatesAfterKill;
  });
  Tween ts = self.To(1.0f, 1.0f).OnComplete([&] { ++selfCompletes; });
  // Set in a separate statement because the callback uses `ts`, which must already hold the tween.
  ts.OnUpdate([&] {
    // The default ease passes 0.5 in frame 18, where 1 - 0.7 * 0.7 = 0.51, so the tween ends
    // itself long before its end value.
    if (self.value > 0.5f) ts.Kill();
  });
  // The first tween lasts six frames, so its completion callback runs in the last of these.
  Step(6);
  EXPECT_TRUE(bKilled);
  EXPECT_EQ(bUpdatesAfterKill, 0);
  EXPECT_EQ(c.writes, 0) << "a tween made in a callback first moves in the next frame";
  Step(1);
  EXPECT_GT(c.value, 0.0f);
  Step(60);
  EXPECT_EQ(c.value, 1.0f);
  EXPECT_FALSE(tc.IsActive());
  EXPECT_LT(self.value, 1.0f);
  EXPECT_EQ(selfCompletes, 0);
  // By now `a` and `c` have completed and `b` and `self` were killed; a tween ended inside a
  // callback must not linger in the system's count.
  EXPECT_EQ(engine::TweenSystem::current()->activeCount(), 0u);
}

TEST_F(TweenTest, FactoriesThatCannotRunLogAndAnswerNull) {
  EXPECT_TRUE(Tweens::DOLocalMoveY(nullptr, 1.0f, 0.1f).IsNull());
  EXPECT_TRUE(log_->Contains("Tweens::DOLocalMoveY: the transform is null; no tween made"));

  Boot();  // no system this time
  Probe p;
  // Neither call may crash without a system: the tween comes back null, and so does a sequence
  // that is handed this null tween. The log is then the only sign that nothing will run.
  Tween t = p.To(1.0f, 0.1f);
  Sequence s = Sequence::Create().Append(t);
  EXPECT_TRUE(t.IsNull());
  EXPECT_TRUE(s.IsNull());
  Step(10);
  EXPECT_EQ(p.writes, 0);
  EXPECT_TRUE(log_->Contains(
      "Tweens::To: no TweenSystem is registered with the engine; the tween does not run"));
  EXPECT_TRUE(log_->Contains("Sequence not made: no TweenSystem is registered with the engine"));
}

// ---- target lifetime ------------------------------------------------------------------------

TEST_F(TweenTest, ATweenWhoseTargetIsDestroyedDiesQuietly) {
  // Three ways to lose a target: the whole object destroyed between frames, the object removed at
  // once from inside the tween's own callback, and only the component that the tween is bound to.
  enum class How { DestroyObject, DestroyImmediateInOwnUpdate, DestroyTargetComponent };
  for (How how :
       {How::DestroyObject, How::DestroyImmediateInOwnUpdate, How::DestroyTargetComponent}) {
    SCOPED_TRACE(how == How::DestroyObject            ? "Destroy"
                 : how == How::DestroyTargetComponent ? "Destroy of the target"
                                                      : "DestroyImmediate in its own update");
    engine::GameObject* go = MakeObject();
    auto* holder = go->AddComponent<Holder>();
    int updates = 0, completes = 0;
    Probe p;
    Tween t;
    if (how == How::DestroyTargetComponent) {
      // The probe's lambdas know nothing of the holder; SetTarget alone ties the tween's life to
      // it.
      t = p.To(1.0f, 0.2f).SetTarget(holder);
    } else {
      t = Tweens::DOLocalMoveY(go->transform(), 2.0f, 0.2f);
    }
    t.OnUpdate([&] {
      ++updates;
      // At 0.2 s, update 12 is the last one, so the target vanishes between the final write and
      // the completion that would normally follow in the same frame.
      if (how == How::DestroyImmediateInOwnUpdate && updates == 12) engine().DestroyImmediate(go);
    });
    t.OnComplete([&] { ++completes; });
    if (how == How::DestroyObject) {
      Step(3);
      engine().Destroy(go);
    } else if (how == How::DestroyTargetComponent) {
      Step(3);
      engine().Destroy(holder);
    }
    const int writesBefore = p.writes;
    Step(30);  // the object's memory is gone after its frame; a write now would be caught by ASan
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completes, 0);
    if (how == How::DestroyImmediateInOwnUpdate) {
      EXPECT_EQ(updates, 12) << "the final frame's completion does not follow";
    } else {
      // Three frames run before Destroy and one more in the frame that carries it out. The full
      // move would have made twelve updates.
      EXPECT_EQ(updates, 3 + 1) << "the frame of Destroy still runs; the object goes at its end";
    }
    if (how == How::DestroyTargetComponent) {
      // The write count has to agree with the update count: one more write in the frame of
      // Destroy, then none.
      EXPECT_EQ(p.writes, writesBefore + 1);
    }
  }
}

// ---- Transform shortcuts ---------------------------------------------------------------------

TEST_F(TweenTest, MovesReachTheirTargetsInWorldAndLocalSpace) {
  engine::GameObject* parent = MakeObject("parent");
  // Offset, turned and scaled, so that local and world coordinates differ and a move in the wrong
  // space misses its target.
  parent->transform()->localPosition = {5.0f, 1.0f, -2.0f};
  parent->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
  parent->transform()->localScale = glm::vec3(2.0f);
  engine::GameObject* child = engine().CreateObject("child", parent->transform());
  engine::Transform* t = child->transform();

  Tweens::DOMove(t, {-2.0f, 2.0f, 20.0f}, 0.5f);
  Step(15);
  // Taken halfway through the 30 frames, to test the path as well as the end point.
  const glm::vec3 mid = t->position();
  Step(15);
  const glm::vec3 end = t->position();
  EXPECT_NEAR(end.x, -2.0f, 1e-4f);
  EXPECT_NEAR(end.y, 2.0f, 1e-4f);
  EXPECT_NEAR(end.z, 20.0f, 1e-4f);
  // A world move goes in a straight world line, whatever the parent does to local space.
  const glm::vec3 start = parent->transform()->position();
  const glm::vec3 dir = glm::normalize(end - start);
  // `dir` has length 1, so the length of the cross product is the distance of the midpoint from
  // the line between start and end.
  EXPECT_NEAR(glm::length(glm::cross(dir, mid - start)), 0.0f, 1e-3f);

  // One axis only: x and z written by other code while the tween runs are kept.
  t->localPosition = {1.0f, 0.0f, 1.0f};
  Tweens::DOLocalMoveY(t, 2.0f, 0.2f);
  // The other axes change at frame 4 of 12, in mid-move. A setter that wrote back a whole stored
  // vector would undo them.
  Step(4);
  t->localPosition.x = 7.0f;
  t->localPosition.z = -3.0f;
  Step(10);
  EXPECT_EQ(t->localPosition, glm::vec3(7.0f, 2.0f, -3.0f));

  // Both run at once on the same transform and must not disturb each other; each lasts six frames.
  // The single number given to DOScale applies to all three axes.
  Tweens::DOLocalMove(t, {0.25f, 0.5f, 0.75f}, 0.1f);
  Tweens::DOScale(t, 0.5f, 0.1f);
  Step(6);
  EXPECT_EQ(t->localPosition, glm::vec3(0.25f, 0.5f, 0.75f));
  EXPECT_EQ(t->localScale, glm::vec3(0.5f));
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
  engine::Transform* t = MakeObject()->transform();
  struct Case {
    float fromY, toY;
  };
  // The first two cases cross 0° over 20 degrees, once in each direction. In the third, 405° is
  // the same as 45°, so the way is 90 degrees, from 45 on one side of 0° to 45 on the other.
  for (Case c : {Case{350.0f, 10.0f}, Case{10.0f, 350.0f}, Case{315.0f, 405.0f}}) {
    SCOPED_TRACE(::testing::Message() << c.fromY << " -> " << c.toY);
    t->SetLocalEulerAngles({0.0f, c.fromY, 0.0f});
    Tweens::DOLocalRotate(t, {0.0f, c.toY, 0.0f}, 0.2f).SetEase(Ease::Linear);
    bool passedZero = false;
    for (int i = 0; i < 12; ++i) {
      Step();
      const float y = t->localEulerAngles().y;
      // Every in-between angle lies within the short arc around 0°.
      const float fromZero = std::min(y, 360.0f - y);
      EXPECT_LE(fromZero, 45.0f + 1e-3f)
          << c.fromY << " -> " << c.toY << " frame " << i << ": " << y;
      // With a linear ease, frame 6 of 12 is the middle of each arc and lands on 0°, so one degree
      // of slack is enough to catch it.
      if (fromZero < 1.0f) passedZero = true;
    }
    EXPECT_TRUE(passedZero) << c.fromY << " -> " << c.toY;
    const glm::quat want = engine::Transform::Euler({0.0f, c.toY, 0.0f});
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(t->localRotation, want)), 1.0f, 1e-6f);
  }

  // World rotation under a turned parent, with an overshooting ease: ends exactly on target.
  engine::GameObject* parent = MakeObject("parent");
  parent->transform()->SetLocalEulerAngles({30.0f, 45.0f, 0.0f});
  engine::Transform* child = engine().CreateObject("child", parent->transform())->transform();
  // The overshoot asks for rotations beyond the target before coming back, and the parent's turn
  // has to be taken out of the result. Frame 18 is the end of the 0.3 s.
  Tweens::DORotate(child, {0.0f, 180.0f, 0.0f}, 0.3f).SetEase(Ease::OutBack);
  Step(18);
  EXPECT_NEAR(std::abs(glm::dot(child->rotation(), engine::Transform::Euler({0.0f, 180.0f, 0.0f}))),
              1.0f, 1e-5f);
}

// ---- sequences -------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysItsTimelineInOrder) {
  engine::Transform* panel = MakeObject()->transform();
  Probe alpha, inserted;
  std::vector<std::string> events;
  // Puts the frame number in front of each event, so one comparison checks both timing and order.
  auto note = [&](const std::string& what) {
    events.push_back(std::to_string(Frame()) + " " + what);
  };
  // Fade-in runs from 0 to 0.3 s, with the joined move beside it until 0.15. The interval reaches
  // 0.45, where the callback sits, and the fade-out ends at 0.75. The insert covers 0.1 to 0.2 and
  // adds no length. At 60 frames a second these ends are frames 18, 9, 27, 45 and 12.
  Sequence s =
      Sequence::Create()
          .Append(alpha.To(1.0f, 0.3f).OnComplete([&] { note("fade in"); }))
          .Join(Tweens::DOLocalMoveY(panel, 2.0f, 0.15f).OnComplete([&] { note("move"); }))
          .AppendInterval(0.15f)
          .AppendCallback([&] { note("callback alpha=" + std::to_string(alpha.value)); })
          .Append(alpha.To(0.0f, 0.3f).SetEase(Ease::InQuad).OnComplete([&] { note("fade out"); }))
          .Insert(0.1f, inserted.To(1.0f, 0.1f).OnComplete([&] { note("inserted"); }))
          .OnComplete([&] { note("sequence"); });
  EXPECT_FLOAT_EQ(s.Duration(), 0.75f);
  // The fade-out is 0.15 s into its 0.3 s, so InQuad has covered 0.25 of the way from 1 down to 0,
  // leaving 0.75.
  Step(36);  // 0.6 s: halfway through the fade-out, which starts from 1, not from its creation's 0
  EXPECT_NEAR(alpha.value, 0.75f, 1e-3f);
  Step(20);
  // In frame 45 the last child completes before the sequence does, and the callback in frame 27
  // already sees the exact end value of the fade-in.
  const std::vector<std::string> want = {"9 move",      "12 inserted",
                                         "18 fade in",  "27 callback alpha=" + std::to_string(1.0f),
                                         "45 fade out", "45 sequence"};
  EXPECT_EQ(events, want);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(alpha.value, 0.0f);
}

TEST_F(TweenTest, KillingASequenceKillsItsChildrenWithoutCompletingThem) {
  Probe alpha;
  int childCompletes = 0, callbacks = 0, sequenceCompletes = 0;
  // The handle is kept to check later that killing the sequence also ended the child.
  Tween fade = alpha.To(1.0f, 0.3f).OnComplete([&] { ++childCompletes; });
  Sequence s = Sequence::Create()
                   .Append(fade)
                   .AppendInterval(0.15f)
                   .AppendCallback([&] { ++callbacks; })
                   .OnComplete([&] { ++sequenceCompletes; });
  // Halfway through the fade, so the child is running while the interval and the callback are
  // still ahead.
  Step(9);
  const float held = alpha.value;
  s.Kill();
  EXPECT_FALSE(fade.IsActive());
  Step(60);
  EXPECT_EQ(alpha.value, held);
  // The counters only go up, so a sum of zero means that each of them is zero.
  EXPECT_EQ(childCompletes + callbacks + sequenceCompletes, 0);

  // Completing one instead runs what is left, in order, at once.
  std::vector<std::string> events;
  Probe beta;
  Sequence c = Sequence::Create()
                   .Append(beta.To(1.0f, 0.3f).OnComplete([&] {
                     events.push_back("fade " + std::to_string(beta.value));
                   }))
                   .AppendInterval(0.15f)
                   .AppendCallback([&] { events.push_back("callback"); })
                   .OnComplete([&] { events.push_back("sequence"); });
  Step(3);
  c.Complete();
  // The fade reports 1 although only three of its 18 frames were played: Complete writes the end
  // value before it goes on to the callback.
  EXPECT_EQ(events,
            (std::vector<std::string>{"fade " + std::to_string(1.0f), "callback", "sequence"}));
  Step(60);
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenTest, SequenceEdgeCases) {
  // A child whose target dies leaves the rest of the timeline running on time.
  engine::GameObject* doomed = MakeObject("doomed");
  int calledAt = -1;
  // No handle is kept, and the sequence runs all the same. The move's slot still lasts 12 frames
  // after its target dies, so the callback comes in frame 12 and not early.
  Sequence::Create()
      .Append(Tweens::DOLocalMoveX(doomed->transform(), 3.0f, 0.2f))
      .AppendCallback([&] { calledAt = Frame(); });
  Step(2);
  engine().Destroy(doomed);
  Step(20);
  EXPECT_EQ(calledAt, 12);

  // An empty sequence, or one of callbacks only, completes on its first update.
  int empty = 0, onlyCallback = 0;
  Sequence::Create().OnComplete([&] { ++empty; });
  Sequence::Create().AppendCallback([&] { ++onlyCallback; });
  Step();
  EXPECT_EQ(empty, 1);
  EXPECT_EQ(onlyCallback, 1);

  // A started sequence refuses new items; the refused tween runs on its own.
  Probe late;
  // The long interval keeps the sequence running, and the one step below is what makes it count as
  // started.
  Sequence running = Sequence::Create().AppendInterval(1.0f);
  Step();
  running.Append(late.To(1.0f, 0.1f));
  EXPECT_TRUE(log_->Contains(
      "Sequence.Append: the sequence has already started; the tween runs on its own"));
  Step(6);
  EXPECT_EQ(late.value, 1.0f);

  // A sequence inside a sequence keeps its own timeline within its slot.
  std::vector<int> nestedAt;
  Sequence inner =
      Sequence::Create().AppendInterval(0.1f).AppendCallback([&] { nestedAt.push_back(Frame()); });
  // Frames have already gone by in this test, so the expected numbers are counted from here.
  const int nestStart = Frame();
  Sequence::Create().AppendInterval(0.05f).Append(inner).AppendCallback(
      [&] { nestedAt.push_back(Frame()); });
  Step(12);
  // The outer interval takes three frames and the inner one six, so the inner callback comes at 9.
  // The inner sequence's slot ends there too, which puts the outer callback in the same frame.
  EXPECT_EQ(nestedAt, (std::vector<int>{nestStart + 9, nestStart + 9}));

  // A delayed sequence and a delayed child: both delays count.
  int doneAt = -1;
  Probe d;
  Sequence::Create().SetDelay(0.1f).Append(d.To(1.0f, 0.1f).SetDelay(0.05f)).OnComplete([&] {
    doneAt = Frame();
  });
  const int from = Frame();
  Step(20);
  // Sequence delay 0.1, child delay 0.05 and move 0.1 make 0.25 s, which is 15 frames.
  EXPECT_EQ(doneAt - from, 15);
}

}  // namespace
