#include "app/scenes.h"

#include "app/app_controller.h"
#include "app/persistent_ui.h"
#include "engine/core/engine.h"
#include "services/ad_manager.h"
#include "services/admob_manager.h"
#include "services/config_manager.h"
#include "services/firebase_manager.h"

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(BootSceneName, BuildBootScene);
  engine.RegisterScene(AppController::GameSceneName, BuildGameScene);
}

void BuildBootScene(engine::Engine& engine) {
  engine::GameObject* app = engine.CreateObject("AppController");
  app->AddComponent<AppController>();
  engine.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  engine.CreateObject("ConfigManager")->AddComponent<ConfigManager>([](ConfigManager& c) { c.ApplySettings(); });
  engine::GameObject* ads = engine.CreateObject("AdManager");
  ads->AddComponent<AdManager>([](AdManager& m) { m.ApplySettings(); });
  ads->AddComponent<AdmobManager>([](AdmobManager& m) { m.ApplySettings(); });
  BuildPersistentUI(engine);
}

void BuildGameScene(engine::Engine& engine) {
  // The level controller, camera, pile and screens are built here.
  engine.CreateObject("GameRoot");
}
