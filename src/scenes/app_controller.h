#pragma once
// The entry point of the game, living in the boot scene: keeps the screen awake, asks for 60
// frames per second and replaces the boot scene by "Game". A copy brought along by a later
// scene is discarded by its single-instance base before OnAwake, so "Game" loads once.
// When it starts it runs the service start-up routine (Init): the remote configuration, waited
// for at most 3 seconds, then the ads with the review flag — once per run, across the scene
// change.

#include <string>

#include "engine/core/task.h"
#include "utils/singletons.h"

class AppController : public DontDestroyMonoSingleton<AppController> {
 public:
  ENGINE_COMPONENT_NAME(AppController)
  static constexpr const char* GameSceneName = "Game";
  static constexpr float LoadConfigTimeout = 3.0f;  // seconds the ads wait for the configuration
  static constexpr float RetrySaveSeconds = 5.0f;   // between attempts to write what waits

  // Shared with the callbacks the routine hands out; both false at its start.
  bool isLoadConfigDone = false;
  bool isLoadConfigTimeout = false;

  engine::Task Init();
  // Says once, on screen, that progress cannot be saved (a read-only or full data folder).
  engine::Task TellIfProgressCannotBeSaved();
  // The notice's text: a title line, the reason as a sentence, and what it means for the player.
  static std::string CannotSaveText(std::string why);
  // The notice after a damaged save was salvaged without a second copy to check it against.
  static std::string SalvageLossText();

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDestroy() override;
};
