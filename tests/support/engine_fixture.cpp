#include "support/engine_fixture.h"

#include <unistd.h>

#include <cmath>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/storage/prefs.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/analytics/analytics_sink.h"
#include "services/ad_network_adapter.h"

namespace fs = std::filesystem;

void EngineFixture::SetUp() {
  char tmpl[] = "/tmp/tripile-test-XXXXXX";
  char* d = mkdtemp(tmpl);
  ASSERT_NE(d, nullptr);
  dataDir_ = d;
  engine::Application::SetDataPath(dataDir_);
  engine::Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
  engine::Application::SetHeadless(true);
  engine::Application::ClearOpenedUrls();
  engine::Application::ResetClock();
  // What the ads platform and the analytics sink keep for the whole run starts as a new run has
  // it: one test's ads start, presenter or switched-off collection never reaches the next.
  engine::ads::AdsSandbox::ResetForTesting();
  AdmobManager::ResetInitializationForTesting();
  engine::analytics::ResetForTesting();
  engine::Settings::Load(std::string(TRIPILE_TEST_ASSETS) + "/settings.json");
  log_ = std::make_unique<engine::Log::Capture>();
  // Every test starts on a fresh install's save store, in its own folder, as the game opens it.
  engine::Prefs::Open((fs::path(dataDir_) / engine::Prefs::FileName).string());
  log_->Clear();
  Boot();
}

void EngineFixture::TearDown() {
  engine_.reset();
  engine::Prefs::Close();
  log_.reset();
  std::error_code ec;
  fs::remove_all(dataDir_, ec);
}

void EngineFixture::Boot(int width, int height, double dt) {
  // The old engine goes before the new one is made, along with the systems added to it, which the
  // caller must add again.
  engine_.reset();
  dt_ = dt;
  engine::EngineConfig cfg;
  cfg.fixedDt = dt;
  cfg.screenWidth = width;
  cfg.screenHeight = height;
  engine_ = std::make_unique<engine::Engine>(cfg);
}

void EngineFixture::Step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_->RunFrame(dt);
}

void EngineFixture::StepSeconds(double seconds) {
  // Rounds up to whole frames; the 1e-6 keeps a rounding error from adding one, so 2.0 s at 1/60
  // gives 120 frames, not 121.
  const int frames = static_cast<int>(std::ceil(seconds / dt_ - 1e-6));
  Step(frames);
}

void EngineFixture::Press(float x, float y, int pointer) {
  engine_->InjectPointer({engine::PointerEvent::Type::Down, pointer, {x, y}});
}
void EngineFixture::Move(float x, float y, int pointer) {
  engine_->InjectPointer({engine::PointerEvent::Type::Move, pointer, {x, y}});
}
void EngineFixture::Release(float x, float y, int pointer) {
  engine_->InjectPointer({engine::PointerEvent::Type::Up, pointer, {x, y}});
}
void EngineFixture::Tap(float x, float y, int pointer) {
  Press(x, y, pointer);
  Step();
  Release(x, y, pointer);
  Step();
}
