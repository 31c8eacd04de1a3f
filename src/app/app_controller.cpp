#include "app/app_controller.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"

void AppController::OnAwake() {
  DontDestroyMonoSingleton<AppController>::OnAwake();
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  engine::Application::SetTargetFrameRate(60);
  engine::Log::Info("Boot: screen kept awake, 60 frames per second asked for");
  gameObject()->engine()->LoadScene(GameSceneName);
}

void AppController::Start() {
  // The service start-up routine (remote configuration, then ads) starts here once those
  // services exist.
}
