#pragma once
// The entry point of the game, living in the boot scene: keeps the screen awake, asks for 60
// frames per second and replaces the boot scene by "Game". A copy brought along by a later
// scene is discarded by its single-instance base before OnAwake, so "Game" loads once.

#include "utils/singletons.h"

class AppController : public DontDestroyMonoSingleton<AppController> {
 public:
  ENGINE_COMPONENT_NAME(AppController)
  static constexpr const char* GameSceneName = "Game";

 protected:
  void OnAwake() override;
  void Start() override;
};
