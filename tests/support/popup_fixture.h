#pragma once
// The UI fixture plus tweens and the game's persistent popup layer as the boot scene builds it
// (the UIManager on its own canvas with every popup below it, started). Helpers press buttons
// by their "Class.Handler" names through the real pointer dispatch.

#include <memory>
#include <string>

#include "engine/tween/tween_system.h"
#include "scenes/persistent_ui.h"
#include "support/ui_fixture.h"
#include "ui/ui_manager.h"

class PopupFixture : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    BootPopups();
  }
  void BootPopups(int width = 540, int height = 960) {
    BootUI(width, height);
    engine().AddSystem(std::make_unique<engine::TweenSystem>());
    BuildPersistentUI(engine());
    Step();  // the manager starts and registers its popups
  }
  UIManager* manager() { return UIManager::Instance(); }

  // Taps the centre of the visible button bound to `handler` (fails the test if there is none).
  void Press(const std::string& handler) {
    auto found = ui->FindButton(handler);
    ASSERT_TRUE(found) << found.error;
    Tap(found.screenCenter.x, found.screenCenter.y);
  }
  using UIFixture::Press;
};
