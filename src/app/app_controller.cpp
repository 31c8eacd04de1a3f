/*
 * Boots the game in two strands. OnAwake sets up the screen and frame rate and asks for the game
 * scene; Start then runs a task that waits for the remote configuration or a timeout, whichever
 * comes first, and only then starts the ads with the review flag. The two callbacks and the task
 * meet in two flags.
 */
#include "app/app_controller.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "services/ad_manager.h"
#include "services/config_manager.h"
#include "utils/coroutine_utils.h"

void AppController::OnAwake() {
  DontDestroyMonoSingleton<AppController>::OnAwake();
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  engine::Application::SetTargetFrameRate(60);
  engine::Log::Info("Boot: screen kept awake, 60 frames per second asked for");
  gameObject()->engine()->LoadScene(GameSceneName);
}

void AppController::Start() { StartTask(Init()); }

engine::Task AppController::Init() {
  // Cleared before either callback is handed out; clearing them later could wipe out an answer
  // that came at once.
  isLoadConfigDone = false;
  isLoadConfigTimeout = false;
  engine::Ref<AppController> self(this);
  if (ConfigManager* config = ConfigManager::Instance()) {
    config->LoadConfig([self] {
      if (self) self->isLoadConfigDone = true;
    });
  } else {
    engine::Log::Error("Service start-up: no ConfigManager exists (the boot scene should carry one); ads start without the review flag");
  }
  // Nothing cancels this: after a quick answer it only sets its flag.
  CoroutineUtils::Delay(this, LoadConfigTimeout, [self] {
    if (self) self->isLoadConfigTimeout = true;
  });
  // Tested once a frame, the first time at once (see ConfigManager for why no WaitUntil).
  while (!isLoadConfigDone && !isLoadConfigTimeout) co_await engine::NextFrame();
  engine::Log::Info("isLoadConfigDone: {0}, isLoadConfigTimeout: {1}", isLoadConfigDone ? "True" : "False",
                    isLoadConfigTimeout ? "True" : "False");
  // Asked after a timeout as well, with whatever the manager holds by then. Without a manager the
  // flag is false.
  const bool isInReview = ConfigManager::Instance() && ConfigManager::Instance()->IsInReview();
  if (AdManager* ads = AdManager::Instance())
    ads->Init(isInReview);
  else
    engine::Log::Error("Service start-up: no AdManager exists (the boot scene should carry one); ads stay off");
}
