/*
 * Registers the boot and game scenes and builds the boot scene, which holds the services, the
 * popups, the keyboard focus, the audio and the piece templates. Settings are applied as the
 * service components are added, and the finished templates are handed to GlobalData at the end.
 */
#include "scenes/scenes.h"

#include "audio/audio_manager.h"
#include "engine/core/engine.h"
#include "game/global_data.h"
#include "player/setting_utils.h"
#include "scenes/app_controller.h"
#include "scenes/game_scene.h"
#include "scenes/keyboard_play.h"
#include "scenes/persistent_ui.h"
#include "scenes/piece_templates.h"
#include "services/ad_manager.h"
#include "services/ad_network_adapter.h"
#include "services/analytics_service.h"
#include "services/config_manager.h"

void RegisterGameScenes(engine::Engine& engine) {
  engine.RegisterScene(BootSceneName, BuildBootScene);
  engine.RegisterScene(AppController::GameSceneName, BuildGameScene);
}

void BuildBootScene(engine::Engine& engine) {
  SettingUtils::ApplyTextSize();  // before the first text is laid out
  engine::GameObject* app = engine.CreateObject("AppController");
  app->AddComponent<AppController>();
  engine.CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
  engine.CreateObject("ConfigManager")->AddComponent<ConfigManager>([](ConfigManager& c) {
    c.ApplySettings();
  });
  engine::GameObject* ads = engine.CreateObject("AdManager");
  ads->AddComponent<AdManager>([](AdManager& m) { m.ApplySettings(); });
  ads->AddComponent<AdmobManager>([](AdmobManager& m) { m.ApplySettings(); });
  BuildPersistentUI(engine);
  BuildKeyboardPlay(engine);
  engine::GameObject* audio = engine.CreateObject("AudioManager");
  audio->AddComponent<AudioManager>([](AudioManager& a) {
    a.sounds = AudioManager::LoadClips(
        {"ready", "click", "bad", "lose", "new_high_score", "finish", "gameover", "match"});
    // Music is streamed, while the sounds above use the default way of loading.
    a.musics = AudioManager::LoadClips({"music_calm"}, engine::AudioLoadType::Streaming);
  });

  engine::GameObject* data = engine.CreateObject("GlobalData");
  auto* global = data->AddComponent<GlobalData>();
  // The templates hang under GlobalData's object, so they stay with the component that refers to
  // them.
  engine::GameObject* templates = engine.CreateObject("PieceTemplates", data->transform());
  PieceTemplates t = BuildPieceTemplates(engine, templates);
  global->squarePrefab = engine::Ref<CubeObject>(t.square);
  // Adds nothing when the model list gave no pieces; the square is set either way.
  for (CubeObject* c : t.common) global->commonObjects.emplace_back(c);
  // This is the material on the square's body, not a copy, so a tint set through GlobalData shows
  // on the tiles that share it.
  global->tileBodyMaterial = t.bodyMaterial;
}
