// The engine core: hooks and their order, activation, destruction and references, templates,
// scene loads, persistent objects, tasks.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/time.h"
#include "support/engine_fixture.h"

namespace {

// The one list that every Recorder writes to, so hooks of different objects land in a single
// ordered record. The fixture points it at its own vector for the length of a test; while it is
// null, recorders log nothing.
std::vector<std::string>* gEvents = nullptr;

// Overrides all the hooks the engine calls per component and frame, which the HooksOf test relies
// on when it expects kAllHooks for this class. Dropping one of the overrides breaks that test as
// well as the order tests.
class Recorder : public engine::ComponentOf<Recorder> {
 public:
  ENGINE_COMPONENT_NAME(Recorder)
  std::string tag = "r";
  engine::Ref<engine::GameObject> partner;  // remapped on Instantiate
  // The Instantiate test expects the copy's partner to be the copy's own child; this call is what
  // turns a reference inside the template into the matching one inside the copy.
  void OnCloned(const engine::CloneMap& m) override { m.Remap(partner); }

 protected:
  // Entries have the form "tag:hook", for example "a:Awake", and the tests compare them as whole
  // strings.
  void Log(const char* what) {
    if (gEvents) gEvents->push_back(tag + ":" + what);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void OnDisable() override { Log("OnDisable"); }
  void Start() override { Log("Start"); }
  void Update() override { Log("Update"); }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDestroy() override { Log("OnDestroy"); }
};

class EngineCoreTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gEvents = &events;
  }
  void TearDown() override {
    // The base tear-down comes first, while the list is still attached, so a hook that runs during
    // it writes into a live vector. The pointer is cleared afterwards because the vector goes away
    // with the fixture.
    EngineFixture::TearDown();
    gEvents = nullptr;
  }
  Recorder* Make(const std::string& tag, engine::Transform* parent = nullptr) {
    auto* go = engine().CreateObject(tag, parent);
    // The tag is set in the initialiser, which runs before Awake. Set after AddComponent returned,
    // it would be too late and the first entries would read "r:Awake" and "r:OnEnable".
    return go->AddComponent<Recorder>([&](Recorder& r) { r.tag = tag; });
  }
  std::vector<std::string> events;
};

TEST_F(EngineCoreTest, HooksRunInFrameOrder) {
  Make("a");
  // Outside a scene builder, Awake and OnEnable run inside AddComponent, before any frame. Start
  // waits for the first Step.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  events.clear();
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
}

// Start runs once, on the first frame a component is awake, enabled and active, however long it
// waited for that; objects whose components all started long ago are not visited for it.
TEST_F(EngineCoreTest, StartWaitsForTheFrameAComponentIsFirstEnabledAndActive) {
  Recorder* a = Make("a");
  Recorder* late = a->gameObject()->AddComponent<Recorder>([](Recorder& r) { r.tag = "late"; });
  // Both late and child have already woken when they are switched off here and below, but no frame
  // has passed, so their Start is still owed. They cover the two ways of waiting: a disabled
  // component and an inactive parent.
  late->SetEnabled(false);
  auto* parent = engine().CreateObject("p");
  Recorder* child = Make("child", parent->transform());
  parent->SetActive(false);
  // In the first of these frames "a" starts, which is why it is missing from the starts expected
  // further down.
  for (int i = 0; i < 3; ++i) Step();
  events.clear();
  late->SetEnabled(true);
  parent->SetActive(true);
  Step();
  auto starts = [&] {
    std::vector<std::string> s;
    for (const auto& e : events)
      if (e.find(":Start") != std::string::npos) s.push_back(e);
    return s;
  };
  EXPECT_EQ(starts(), (std::vector<std::string>{"late:Start", "child:Start"}));
  events.clear();
  // Off and on again: no second Start.
  child->gameObject()->SetActive(false);
  child->gameObject()->SetActive(true);
  Step();
  EXPECT_TRUE(starts().empty());
}

TEST_F(EngineCoreTest, InactiveObjectsWakeOnFirstActivationAndChildrenFollowParents) {
  auto* parent = engine().CreateObject("p");
  parent->SetActive(false);
  // The child is active in itself but sits under an inactive parent, and that is enough to hold
  // back even its Awake.
  Make("c", parent->transform());
  EXPECT_TRUE(events.empty());
  Step();
  EXPECT_TRUE(events.empty());
  parent->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  events.clear();
  parent->SetActive(false);
  // Switching the parent off reaches the child as OnDisable alone; OnDestroy belongs to
  // destruction.
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable"}));
}

TEST_F(EngineCoreTest, DestroyIsDeferredAndReferencesReadAsMissingAfterwards) {
  Recorder* r = Make("a");
  engine::Ref<Recorder> ref(r);
  engine::Ref<engine::GameObject> goRef(r->gameObject());
  engine().Destroy(r->gameObject());
  EXPECT_TRUE(ref);  // still there until the end of the frame
  // From here on only the Refs are used, because r is a plain pointer to a component that this
  // step destroys.
  Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(events.back(), "a:OnDestroy");
  engine::Ref<Recorder> never;
  EXPECT_FALSE(never);
}

TEST_F(EngineCoreTest, DestroyDisablesEveryComponentOfTheSubtree) {
  Recorder* a = Make("a");
  a->gameObject()->AddComponent<Recorder>([](Recorder& r) { r.tag = "a2"; });
  Make("child", a->transform());
  events.clear();
  // Only the root is named. The second component on it and the child object must be disabled and
  // destroyed along with it; the loop checks that each entry is present, not in which order they
  // come.
  engine().Destroy(a->gameObject());
  Step();
  for (const char* tag : {"a", "a2", "child"}) {
    EXPECT_NE(std::find(events.begin(), events.end(), std::string(tag) + ":OnDisable"),
              events.end())
        << tag;
    EXPECT_NE(std::find(events.begin(), events.end(), std::string(tag) + ":OnDestroy"),
              events.end())
        << tag;
  }
}

TEST_F(EngineCoreTest, InstantiateCopiesTheTreeAndRemapsInnerReferences) {
  auto* templ = engine().CreateObject("piece");
  // Switched off before the Recorder is added, so that adding it does not wake it.
  templ->SetActive(false);
  auto* child = engine().CreateObject("face", templ->transform());
  templ->transform()->localScale = glm::vec3(2.0f);
  auto* rec = templ->AddComponent<Recorder>([&](Recorder& r) { r.tag = "t"; });
  rec->partner = engine::Ref<engine::GameObject>(child);
  EXPECT_TRUE(events.empty());  // templates stay asleep

  engine::GameObject* copy = engine().Instantiate(templ);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_EQ(copy->transform()->localScale, glm::vec3(2.0f));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  auto* copyRec = copy->GetComponent<Recorder>();
  // The partner must be the copy's child, not the template's: a plain member copy would leave it
  // pointing at "face" under templ.
  EXPECT_EQ(copyRec->partner.get(), copy->transform()->GetChild(0)->gameObject());
  // The tag reads "t" already in Awake, so the copied fields are in place before the copy wakes.
  // The copy is active although its template is not, hence the two hooks.
  EXPECT_EQ(events, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
}

TEST_F(EngineCoreTest, SceneLoadDestroysTheOldSceneBeforeCreatingTheNew) {
  engine().RegisterScene("A", [this](engine::Engine&) { Make("old"); });
  engine().RegisterScene("B", [this](engine::Engine&) { Make("new"); });
  engine().LoadSceneNow("A");
  Step();
  auto* keep = Make("kept");
  engine().DontDestroyOnLoad(keep->gameObject());
  events.clear();
  engine().LoadScene("B");
  EXPECT_EQ(engine().activeSceneName(), "A");  // not before the end of the frame
  Step();
  EXPECT_EQ(engine().activeSceneName(), "B");
  // Within the frame of the load: old disabled and destroyed, then the new one created.
  std::vector<std::string> load(
      events.begin() + static_cast<long>(std::find(events.begin(), events.end(), "old:OnDisable") -
                                         events.begin()),
      events.end());
  // The frame's ordinary hooks, such as "old:Update", come before the slice and are cut off by it.
  // No "kept" entry may appear in it, which shows that the persistent object was neither disabled
  // nor destroyed. Had "old:OnDisable" never been logged, the slice would be empty and the
  // comparison would fail.
  EXPECT_EQ(load, (std::vector<std::string>{"old:OnDisable", "old:OnDestroy", "new:Awake",
                                            "new:OnEnable"}));
  EXPECT_TRUE(keep->IsAlive());
  events.clear();
  Step();
  // The kept object started in an earlier frame, so the first entry of this one is the new
  // object's Start, ahead of anyone's Update.
  EXPECT_EQ(events.front(), "new:Start");
}

TEST_F(EngineCoreTest, SceneBuildersWakeTheirObjectsAfterTheWholeSceneExists) {
  engine::Ref<engine::GameObject> second;
  engine().RegisterScene("S", [&](engine::Engine& e) {
    Make("one");
    EXPECT_TRUE(events.empty());  // nothing wakes while the builder runs
    second = e.CreateObject("two");
  });
  engine().LoadSceneNow("S");
  // The hooks have run by the time LoadSceneNow returns, without a Step. Object "two" has no
  // component and so adds no entry.
  EXPECT_EQ(events, (std::vector<std::string>{"one:Awake", "one:OnEnable"}));
  EXPECT_TRUE(second);
}

// ---- tasks

class Worker : public engine::ComponentOf<Worker> {
 public:
  ENGINE_COMPONENT_NAME(Worker)
  std::vector<std::string> log;
  engine::Task Child() {
    log.push_back("child-start");
    co_await engine::Wait(0.1f);
    log.push_back("child-end");
  }
  engine::Task Parent() {
    log.push_back("parent-start");
    // Awaiting a Task runs its first step at once and resumes the parent only when the child has
    // finished, 0.1 s later.
    co_await Child();
    log.push_back("parent-after-child");
    co_await engine::NextFrame();
    log.push_back("parent-end");
  }
};

TEST_F(EngineCoreTest, TasksRunTheirFirstStepInsideStartAndNestTasks) {
  auto* w = engine().CreateObject("w")->AddComponent<Worker>();
  auto h = w->StartTask(w->Parent());
  EXPECT_EQ(w->log, (std::vector<std::string>{"parent-start", "child-start"}));
  // Long enough for the child's 0.1 s wait and the one further frame the parent asks for.
  StepSeconds(0.2);
  EXPECT_EQ(w->log, (std::vector<std::string>{"parent-start", "child-start", "child-end",
                                              "parent-after-child", "parent-end"}));
  EXPECT_TRUE(h->finished);
}

TEST_F(EngineCoreTest, TasksOfInactiveOwnersDoNotStart) {
  auto* go = engine().CreateObject("w");
  auto* w = go->AddComponent<Worker>();
  go->SetActive(false);
  // The argument is evaluated before StartTask can refuse it, so the empty log also shows that
  // calling Parent() creates the task without running any of its body.
  EXPECT_EQ(w->StartTask(w->Parent()), nullptr);
  EXPECT_TRUE(w->log.empty());
}

TEST_F(EngineCoreTest, BackgroundStopsTheClock) {
  Step(10);
  const float t = engine::Time::time();
  engine().SetApplicationPaused(true);
  // Frames are still stepped while paused, yet the time must be exactly equal, not merely close:
  // the clock does not advance at all.
  Step(10);
  EXPECT_EQ(engine::Time::time(), t);
  engine().SetApplicationPaused(false);
  Step();
  EXPECT_GT(engine::Time::time(), t);
}

TEST(TransformTest, WorldPoseFollowsParentsAndEulerRoundTrips) {
  engine::Engine e;
  auto* parent = e.CreateObject("p");
  auto* child = e.CreateObject("c", parent->transform());
  parent->transform()->localPosition = {1, 2, 3};
  // A yaw of 90 degrees turns the child's offset (0, 0, 1) into (1, 0, 0), so its world position
  // is (1, 2, 3) + (1, 0, 0) = (2, 2, 3).
  parent->transform()->SetLocalEulerAngles({0, 90, 0});
  child->transform()->localPosition = {0, 0, 1};  // one unit forward of the parent
  const glm::vec3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 2.0f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
  // SetPosition takes world coordinates, so under this moved and turned parent the local position
  // has to be worked out backwards.
  child->transform()->SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::length(child->transform()->position()), 0.0f, 1e-5f);
  for (glm::vec3 e3 : {glm::vec3(10, 20, 30), glm::vec3(350, 5, 180), glm::vec3(0, 270, 0)}) {
    const glm::vec3 back = engine::Transform::ToEuler(engine::Transform::Euler(e3));
    const glm::quat a = engine::Transform::Euler(e3), b = engine::Transform::Euler(back);
    // Different Euler triples can describe one rotation, so the angles are not compared
    // themselves. A quaternion and its negative are the same rotation too, hence the absolute
    // value of the dot product, which is 1 for equal rotations.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << e3.x << "," << e3.y << "," << e3.z;
  }
}

}  // namespace

namespace {
struct NoHooks : engine::ComponentOf<NoHooks> {
  ENGINE_COMPONENT_NAME(NoHooks)
};
struct PublicLate : engine::ComponentOf<PublicLate> {
  ENGINE_COMPONENT_NAME(PublicLate)
  void LateUpdate() override {}
};
struct PrivateStart : engine::ComponentOf<PrivateStart> {
  ENGINE_COMPONENT_NAME(PrivateStart)
 private:
  void Start() override {}
};
struct UpdatingBase : engine::Component {
 protected:
  void Update() override {}
};
// Declares no hook itself; its Update comes from a base that is not made with ComponentOf, so the
// search must look at inherited overrides too.
struct FromUpdatingBase : engine::ComponentOf<FromUpdatingBase, UpdatingBase> {
  ENGINE_COMPONENT_NAME(FromUpdatingBase)
};
}  // namespace

// The frame's hook phases visit only objects whose components override a hook, so finding
// every override matters, however it is declared.
TEST_F(EngineCoreTest, PerFrameHooksAreFoundWhereverAClassDeclaresThem) {
  using C = engine::Component;
  // Exact equality matters in both directions: a missed hook would never be called, and an extra
  // one would have the object visited for nothing.
  EXPECT_EQ(C::HooksOf<NoHooks>(), 0);
  EXPECT_EQ(C::HooksOf<PublicLate>(), C::kLateUpdateHook);
  EXPECT_EQ(C::HooksOf<PrivateStart>(), C::kStartHook);
  EXPECT_EQ(C::HooksOf<FromUpdatingBase>(), C::kUpdateHook);
  EXPECT_EQ(C::HooksOf<Recorder>(), C::kAllHooks);
}

TEST_F(EngineCoreTest, AHookJoiningAnOlderObjectRunsInCreationOrder) {
  auto* older = engine().CreateObject("older");
  older->AddComponent<NoHooks>();
  Make("b");
  Step();
  events.clear();
  older->AddComponent<Recorder>([](Recorder& r) { r.tag = "a"; });
  // The first clear drops b's opening frame, this one the Awake and OnEnable of the component just
  // added.
  events.clear();
  Step();
  // "a" comes before "b" in each phase although it joined later, because its object is older. Only
  // "a" has a Start here, and both Updates finish before the first LateUpdate.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "b:Update", "a:LateUpdate",
                                              "b:LateUpdate"}));
}

TEST_F(EngineCoreTest, ASwapLeftForTheNextRenderCountsAsPresentNotRender) {
  // A platform that swaps the last frame at the start of its render, as the late swap on a
  // software rasteriser does, charging that time to Present.
  struct LateSwapper : engine::EngineSystem {
    engine::Engine& e;
    explicit LateSwapper(engine::Engine& en) : e(en) {}
    const char* SystemName() const override { return "late-swapper"; }
    // The whole sleep happens inside the Render phase but is charged to Present, so the engine has
    // to take the charged time off Render again or it would be counted in both.
    void Render() override {
      const auto t0 = std::chrono::steady_clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      e.profile().Charge(
          engine::Phase::Present,
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
  };
  engine().AddSystem(std::make_unique<LateSwapper>(engine()));
  Step();
  const auto& p = engine().profile();
  // The sleep lasts at least 20 ms, so a Render time under 10 ms cannot contain it, while still
  // leaving room for the phase's own work.
  EXPECT_LT(p.current[static_cast<size_t>(engine::Phase::Render)], 0.01);
  EXPECT_GE(p.current[static_cast<size_t>(engine::Phase::Present)], 0.02);
  EXPECT_GE(p[engine::Phase::Present].Max(), 0.02);
  EXPECT_LT(p[engine::Phase::Render].Max(), 0.01);
}

namespace {
struct Tappable {  // an interface beside Component, as the UI's pointer handlers are
  virtual ~Tappable() = default;
  int taps = 0;
};
struct Ballast {  // a first base, so the Component part does not start the object
  virtual ~Ballast() = default;
  char bytes[40] = {};
};
class Plain : public engine::ComponentOf<Plain> {
 public:
  ENGINE_COMPONENT_NAME(Plain)
};
class Pad : public engine::ComponentOf<Pad>, public Tappable {
 public:
  ENGINE_COMPONENT_NAME(Pad)
};
// Gets Tappable only through Pad, so the lookup has to find an interface that is inherited
// indirectly.
class BigPad : public engine::ComponentOf<BigPad, Pad> {
 public:
  ENGINE_COMPONENT_NAME(BigPad)
};
class Weighted : public Ballast, public engine::ComponentOf<Weighted>, public Tappable {
 public:
  ENGINE_COMPONENT_NAME(Weighted)
};
}  // namespace

// Lookups by type are remembered per class: the second and later asks must give what the
// first did, for a base class, an interface that sits elsewhere in the object, and a miss.
TEST_F(EngineCoreTest, LookupsByTypeFindBasesAndInterfacesWhereverTheySit) {
  auto* mixed = engine().CreateObject("mixed");
  mixed->AddComponent<Plain>();
  Pad* pad = mixed->AddComponent<Pad>();
  BigPad* big = mixed->AddComponent<BigPad>();
  Weighted* weighted = mixed->AddComponent<Weighted>();
  auto* onlyPad = engine().CreateObject("only-pad");
  Pad* lonePad = onlyPad->AddComponent<Pad>();
  auto* onlyPlain = engine().CreateObject("only-plain");
  onlyPlain->AddComponent<Plain>();
  // The compiler's own conversions say where each interface part lies.
  const std::vector<Tappable*> tappables{static_cast<Tappable*>(pad), static_cast<Tappable*>(big),
                                         static_cast<Tappable*>(weighted)};
  // Checks the premise of the test: if the interface part began at the component's own address, a
  // lookup that forgot to adjust the pointer would pass unnoticed. The casts to void* are needed
  // because comparing the typed pointers would convert one to the other and find them equal.
  ASSERT_NE(static_cast<void*>(static_cast<Tappable*>(weighted)), static_cast<void*>(weighted));
  // The first pass meets each lookup fresh, the later ones ask again for what is by then
  // remembered.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(mixed->GetComponents<Tappable>(), tappables);
    EXPECT_EQ(mixed->GetComponent<Weighted>(), weighted);
    // A BigPad counts as a Pad, and results come in the order the components were added.
    EXPECT_EQ(mixed->GetComponents<Pad>(), (std::vector<Pad*>{pad, big}));
    // The mixed object does have a BigPad, so an answer for one object's components must not carry
    // over to another's.
    EXPECT_EQ(onlyPad->GetComponent<BigPad>(), nullptr);  // a base is not its derived class
    EXPECT_EQ(onlyPad->GetComponent<Tappable>(), static_cast<Tappable*>(lonePad));
    EXPECT_EQ(onlyPlain->GetComponent<Tappable>(), nullptr);
    EXPECT_EQ(onlyPlain->GetComponent<Pad>(), nullptr);
    const engine::GameObject* constMixed = mixed;
    // With three components matching, the single lookup gives the first one added, also through a
    // const object and a const type.
    EXPECT_EQ(constMixed->GetComponent<const Tappable>(), static_cast<const Tappable*>(pad));
  }
}
