#include "scenes/app_controller.h"

#include <cctype>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/storage/prefs.h"
#include "engine/ui/translation.h"
#include "services/ad_manager.h"
#include "services/config_manager.h"
#include "ui/ui_manager.h"
#include "utils/coroutine_utils.h"

void AppController::OnAwake() {
  DontDestroyMonoSingleton<AppController>::OnAwake();
  engine::Screen::SetSleepTimeout(engine::Screen::NeverSleep);
  engine::Application::SetTargetFrameRate(60);
  engine::Log::Info("Boot: screen kept awake, 60 frames per second asked for");
  gameObject()->engine()->LoadScene(GameSceneName);
}

std::string AppController::CannotSaveText(std::string why) {
  if (!why.empty()) why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
  // The reason comes from the save store in English; the heading is the player's language.
  return engine::Format(engine::Tr("PROGRESS CANNOT BE SAVED\n{reason}."), {{"reason", why}}) +
         "\n" + engine::Tr("Progress will be lost on quitting until it can be saved.");
}

std::string AppController::SalvageLossText() {
  return engine::Tr(
      "YOUR SAVE WAS DAMAGED\nWhat could be read was rescued; some progress may be lost.");
}

void AppController::Start() {
  // The player hears once, on screen, when progress cannot be saved (the log has its line).
  engine::Prefs::OnCannotSave([](const std::string& why) {
    if (UIManager* ui = UIManager::Instance()) ui->ShowNotify(CannotSaveText(why), nullptr);
  });
  engine::Prefs::OnSalvageLoss([] {
    if (UIManager* ui = UIManager::Instance()) ui->ShowNotify(SalvageLossText(), nullptr);
  });
  // Writes kept in memory reach the file as soon as it can take them again (space freed, the
  // folder writable again), not only at the next write, which may be a whole level away.
  CoroutineUtils::Repeat(this, RetrySaveSeconds, [] {
    if (!engine::Prefs::canSave()) engine::Prefs::RetryPendingWrites();
  });
  StartTask(TellIfProgressCannotBeSaved());
  StartTask(Init());
}

engine::Task AppController::TellIfProgressCannotBeSaved() {
  co_await engine::NextFrame();  // the popups are registered once every service has started
  if (!engine::Prefs::canSave() && !engine::Prefs::cannotSaveReason().empty() &&
      UIManager::Instance())
    UIManager::Instance()->ShowNotify(CannotSaveText(engine::Prefs::cannotSaveReason()), nullptr);
  if (engine::Prefs::TakeSalvageLoss() && UIManager::Instance())
    UIManager::Instance()->ShowNotify(SalvageLossText(), nullptr);
}

void AppController::OnDestroy() {
  if (Instance() != this) return;  // a discarded copy leaves them be
  engine::Prefs::OnCannotSave(nullptr);
  engine::Prefs::OnSalvageLoss(nullptr);
}

engine::Task AppController::Init() {
  isLoadConfigDone = false;
  isLoadConfigTimeout = false;
  engine::Ref<AppController> self(this);
  if (ConfigManager* config = ConfigManager::Instance()) {
    config->LoadConfig([self] {
      if (self) self->isLoadConfigDone = true;
    });
  } else {
    engine::Log::Error(
        "Service start-up: no ConfigManager exists (the boot scene should carry one); ads start "
        "without the review flag");
  }
  // Nothing cancels this: after a quick answer it only sets its flag.
  CoroutineUtils::Delay(this, LoadConfigTimeout, [self] {
    if (self) self->isLoadConfigTimeout = true;
  });
  // Tested once a frame, the first time at once (see ConfigManager for why no WaitUntil).
  while (!isLoadConfigDone && !isLoadConfigTimeout) co_await engine::NextFrame();
  engine::Log::Info("isLoadConfigDone: {0}, isLoadConfigTimeout: {1}",
                    isLoadConfigDone ? "True" : "False", isLoadConfigTimeout ? "True" : "False");
  const bool isInReview = ConfigManager::Instance() && ConfigManager::Instance()->IsInReview();
  if (AdManager* ads = AdManager::Instance())
    ads->Init(isInReview);
  else
    engine::Log::Error(
        "Service start-up: no AdManager exists (the boot scene should carry one); ads stay off");
}
