#include "app/scenes.h"

#include "app/app_controller.h"
#include "app/persistent_ui.h"
#include "engine/core/engine.h"
#include "services/firebase_manager.h"

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(BootSceneName, BuildBootScene);
  engine.RegisterScene(AppController::GameSceneName, BuildGameScene);
}

void BuildBootScene(engine::Engine& engine) {
  engine::GameObject* app = engine.CreateObject("AppController");
  app->AddComponent<AppController>();
  engine.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  BuildPersistentUI(engine);
}

void BuildGameScene(engine::Engine& engine) {
  // The level controller, camera, pile and screens are built here.
  engine.CreateObject("GameRoot");
}
