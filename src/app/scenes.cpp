/*
 * Ties scene names to the functions that build them, and fills the boot scene with the app
 * controller, the service managers, the persistent UI and the audio manager. RunGame calls
 * RegisterGameScenes first and then loads the boot scene by name, so the registration has to come
 * before that load.
 */
#include "app/scenes.h"

#include "app/app_controller.h"
#include "app/persistent_ui.h"
#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/haptics.h"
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
  // The function given to AddComponent receives the component itself, which is how settings and
  // clips reach the managers here.
  engine.CreateObject("ConfigManager")->AddComponent<ConfigManager>([](ConfigManager& c) { c.ApplySettings(); });
  engine::GameObject* ads = engine.CreateObject("AdManager");
  ads->AddComponent<AdManager>([](AdManager& m) { m.ApplySettings(); });
  // Shares one game object with AdManager, so the two live and die together.
  ads->AddComponent<AdmobManager>([](AdmobManager& m) { m.ApplySettings(); });
  BuildPersistentUI(engine);
  engine::GameObject* audio = engine.CreateObject("AudioManager");
  audio->AddComponent<AudioManager>([](AudioManager& a) {
    a.sounds = AudioManager::LoadClips({"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover"});
    a.musics = AudioManager::LoadClips({"music_calm"});
  });
}

void BuildGameScene(engine::Engine& engine) {
  engine::Haptics::Init();  // once per run; the selection tick relies on it
  // The level controller, camera, pile and screens are built here.
  engine.CreateObject("GameRoot");
}
