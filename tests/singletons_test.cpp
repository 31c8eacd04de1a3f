// Single-instance bases and the application boot.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/screen.h"
#include "scenes/app_controller.h"
#include "scenes/scenes.h"
#include "support/engine_fixture.h"
#include "utils/singletons.h"

namespace {

// Global, so it outlives a fixture: a test that reads it sets it to zero first, since a Service
// made by another test in the same process counts too.
int gServiceAwakes = 0;
class Service : public DontDestroyMonoSingleton<Service> {
 public:
  ENGINE_COMPONENT_NAME(Service)

 protected:
  void OnAwake() override { ++gServiceAwakes; }
};
class LibService : public BaseLibs::DontDestroyMonoSingleton<LibService> {
 public:
  ENGINE_COMPONENT_NAME(LibService)
};
// A plain component with no singleton rule, put beside a Service to show whether the whole object
// goes or just the duplicate component.
class Sibling : public engine::ComponentOf<Sibling> {
 public:
  ENGINE_COMPONENT_NAME(Sibling)
};

int gBeforeDestroy = 0;
class Controller : public InSceneSingleton<Controller> {
 public:
  ENGINE_COMPONENT_NAME(Controller)

 protected:
  void OnBeforeDestroy() override { ++gBeforeDestroy; }
};

using SingletonTest = EngineFixture;

TEST_F(SingletonTest, ASecondCopyIsDestroyedWholeBeforeItsOnAwake) {
  gServiceAwakes = 0;
  auto* first = engine().CreateObject("s1")->AddComponent<Service>();
  EXPECT_EQ(Service::Instance(), first);
  EXPECT_TRUE(first->gameObject()->isPersistent());

  auto* go2 = engine().CreateObject("s2");
  auto* sib = go2->AddComponent<Sibling>();
  engine::Ref<Sibling> sibRef(sib);
  // The object is destroyed inside this AddComponent call, so the returned pointer, go2 and sib
  // must not be used afterwards. The Ref made beforehand reads as empty, which is how the test can
  // still ask about the sibling.
  go2->AddComponent<Service>();
  EXPECT_FALSE(sibRef);  // the whole object went, at once
  EXPECT_EQ(gServiceAwakes, 1);
  EXPECT_EQ(Service::Instance(), first);

  // The two namespaces keep separate instances.
  auto* lib = engine().CreateObject("l")->AddComponent<LibService>();
  EXPECT_EQ(LibService::Instance(), lib);
  EXPECT_EQ(Service::Instance(), first);
}

TEST_F(SingletonTest, PersistentServicesSurviveSceneLoads) {
  engine().RegisterScene("Other", [](engine::Engine&) {});
  auto* s = engine().CreateObject("s")->AddComponent<Service>();
  engine().LoadScene("Other");
  Step();
  EXPECT_TRUE(s->IsAlive());
  EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, InSceneSingletonNewestWinsAndDestructionEmptiesIt) {
  gBeforeDestroy = 0;
  auto* a = engine().CreateObject("a")->AddComponent<Controller>();
  EXPECT_EQ(Controller::Instance(), a);
  auto* b = engine().CreateObject("b")->AddComponent<Controller>();
  EXPECT_EQ(Controller::Instance(), b);
  // Destroys the older copy while b is the current instance. Instance() still ends up null
  // although b was not destroyed, so a caller has to allow for null even with a Controller in the
  // scene.
  engine().Destroy(a->gameObject());
  Step();
  EXPECT_EQ(gBeforeDestroy, 1);
  EXPECT_EQ(Controller::Instance(), nullptr);  // emptied whichever copy went
}

TEST_F(SingletonTest, BootKeepsTheScreenOnAsksFor60FpsAndLoadsGameOnce) {
  RegisterGameScenes(engine());
  engine().LoadSceneNow(BootSceneName);
  Step(3);
  EXPECT_EQ(engine().activeSceneName(), "Game");
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::Screen::NeverSleep);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);
  EXPECT_EQ(log_->Count("Loading scene \"Game\""), 1);
  ASSERT_NE(AppController::Instance(), nullptr);

  // A scene that carries a second AppController does not load "Game" again.
  engine().RegisterScene(
      "WithCopy", [](engine::Engine& e) { e.CreateObject("copy")->AddComponent<AppController>(); });
  engine().LoadScene("WithCopy");
  Step(3);
  EXPECT_EQ(engine().activeSceneName(), "WithCopy");
  // The log has not been cleared since boot, so this is a running total: the one is the boot load,
  // and another load of "Game" would make it two.
  EXPECT_EQ(log_->Count("Loading scene \"Game\""), 1);
}

}  // namespace
