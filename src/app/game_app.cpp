#include "app/game_app.h"

#include <SDL.h>

#include <fmt/format.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "drivers/accessible_layer.h"
#include "drivers/autoplay_bot.h"
#include "drivers/event_report.h"
#include "drivers/input_recorder.h"
#include "drivers/input_script.h"
#include "drivers/replay_driver.h"
#include "drivers/state_hash_report.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http_system.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/accessible_page.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/debug_export.h"
#include "engine/platform/haptics.h"
#include "engine/platform/languages.h"
#include "engine/platform/main_loop.h"
#include "engine/platform/process_info.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/resources/resources.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "player/daily_record.h"
#include "player/language_utils.h"
#include "player/rate_utils.h"
#include "player/user_data.h"
#include "scenes/scenes.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/ui_ad_presenter.h"
#include "utils/random_utils.h"

namespace fs = std::filesystem;

std::string DefaultAssetsDir() {
  // An installed game keeps its assets in <prefix>/share/tripile beside <prefix>/bin/tripile, so a
  // moved prefix still works; a build-tree binary reads the source tree's assets.
  const std::string exePath = engine::ExecutablePath();
  if (exePath.empty()) return TRIPILE_SOURCE_ASSETS;
  const fs::path exe = exePath;
  std::error_code ec;
  const fs::path installed =
      (exe.parent_path().parent_path() / "share" / "tripile").lexically_normal();
  for (const fs::path& p : {installed, exe.parent_path() / "assets"})
    if (fs::is_regular_file(p / "settings.json", ec)) return p.string();
  if (fs::is_directory(TRIPILE_SOURCE_ASSETS, ec)) return TRIPILE_SOURCE_ASSETS;
  return installed.string();  // neither is there: errors name where an installed game expects them
}

std::string DefaultDataDir() { return engine::DefaultDataFolder("tripile"); }

namespace {

// The largest a tile's picture is drawn, as a share of the window's longer side: about 85 px of
// 960 for a tile on top of the pile with the camera zoomed fully in (0.09); a tile just dropped
// from the spawn point passes nearer the camera for a moment. 0.15 leaves room for both.
constexpr float kLargestPictureShare = 0.15f;

// One JSON line on standard output: frame-time percentiles (milliseconds) and counters. The keys
// are listed in the README ("Performance"); new ones are only ever added.
void PrintStats(const engine::Engine& e, const engine::RenderSystem* render,
                const engine::UISystem* ui, const engine::PhysicsSystem* physics,
                const engine::SdlPlatform& platform) {
  const auto& p = e.profile();
  auto phase = [&](engine::Phase ph) {
    const auto& h = p[ph];
    return fmt::format("{{\"p50\":{:.3f},\"p99\":{:.3f},\"max\":{:.3f}}}", h.Percentile(50) * 1e3,
                       h.Percentile(99) * 1e3, h.Max() * 1e3);
  };
  std::string line = fmt::format(
      "{{\"event\":\"stats\",\"frames\":{},\"frame\":{},\"update\":{},\"tasks\":{},\"tweens\":{},"
      "\"physics\":{},"
      "\"render\":{},\"draw_calls_peak\":{},\"draw_calls_last\":{},\"peak_bodies\":{}",
      e.frameCount(), phase(engine::Phase::Frame), phase(engine::Phase::Update),
      phase(engine::Phase::Tasks), phase(engine::Phase::Tweens), phase(engine::Phase::Physics),
      phase(engine::Phase::Render), render ? render->peak().drawCalls : 0,
      render ? render->lastFrame().drawCalls : 0, physics ? physics->stats().peakBodies : 0);
  // game_work: the frame minus Bullet's step, render and present (the engine's and game's own
  // work).
  line += fmt::format(
      ",\"present\":{},\"physics_step\":{},\"game_work\":{},\"frames_drawn\":{},\"materials_peak\":"
      "{},"
      "\"materials_last\":{},\"ui_draw_calls_last\":{}",
      phase(engine::Phase::Present), phase(engine::Phase::PhysicsStep),
      phase(engine::Phase::GameWork), render ? render->framesDrawn() : 0,
      render ? render->peak().materials : 0, render ? render->lastFrame().materials : 0,
      ui ? ui->lastDrawCalls() : 0);
  // frames_skipped: frames whose picture had not changed (neither drawn nor swapped); fps: frames
  // a second of the real-clock loop from its third second on (0 on the virtual clock).
  // first_frame_ms: from the program's start to its first frame on screen; first_frame_clock_s:
  // the same moment on CLOCK_MONOTONIC, so that a script can measure from the process's launch.
  const auto shown = platform.firstFrameShown();
  const bool wasShown = shown != std::chrono::steady_clock::time_point{};
  // peak_rss_mb: the process's peak resident memory; heap_in_use_mb: malloc's bytes in use at
  // exit (the GL driver's among them).
  line += fmt::format(
      ",\"frames_skipped\":{},\"fps\":{:.2f},\"first_frame_ms\":{:.1f},\"first_frame_clock_s\":{:."
      "6f},"
      "\"peak_rss_mb\":{:.1f},\"heap_in_use_mb\":{:.1f}}}\n",
      e.framesSkipped(), e.measuredFps(),
      wasShown
          ? 1e3 * std::chrono::duration<double>(shown - engine::SdlPlatform::ProcessStartTime())
                      .count()
          : 0.0,
      wasShown ? std::chrono::duration<double>(shown.time_since_epoch()).count() : 0.0,
      engine::PeakResidentMb(), engine::HeapInUseMb());
  std::fputs(line.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int RunGame(const CommandLineOptions& o) {
  const std::string dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    engine::Log::Error("Cannot create the data folder {}: {}", dataDir, ec.message());
    return 1;
  }
  engine::Log::Configure((fs::path(dataDir) / "tripile.log").string(), o.logLevel);
  engine::Application::SetDataPath(dataDir);
  engine::Application::SetAssetsPath(o.assetsDir.empty() ? DefaultAssetsDir() : o.assetsDir);
  engine::Application::SetHeadless(o.headless);
  engine::Settings::Load((fs::path(engine::Application::assetsPath()) / "settings.json").string());
  engine::Application::SetIdentifier(
      engine::Settings::String("packageId", engine::Application::identifier()));
  engine::Log::Info("Tripile {} starting; assets {}, data {}", engine::Application::version(),
                    engine::Application::assetsPath(), dataDir);

  // The save store opens before any object can read a setting and closes after the last one is
  // destroyed (the guard outlives the engine below).
  // Progress, scores and once-set flags only ever grow: rescued from a damaged save, the highest
  // of their rows is the one the player earned.
  std::vector<std::string> keepHighest = UserData::KeepHighestKeys(UserData::SalvagedLevels);
  keepHighest.emplace_back(RateUtils::RatedKey);
  keepHighest.emplace_back(DailyRecord::BestStreakKey);
  engine::Prefs::SetKeepHighest(std::move(keepHighest));
  engine::Prefs::Open((fs::path(dataDir) / engine::Prefs::FileName).string());
  struct PrefsCloser {
    ~PrefsCloser() { engine::Prefs::Close(); }
  } prefsCloser;
  // Before the first label is made: every text is looked up as it is built.
  LanguageUtils::Apply(LanguageUtils::Choose(o.language, engine::PreferredLanguages()));

  std::optional<InputScript> script;
  if (!o.replay.empty()) {
    std::string error;
    script = InputScript::Load(o.replay, error);
    if (!script) {
      engine::Log::Error("Cannot replay: {}", error);
      return 2;
    }
  }
  if (o.hasSeed) {
    engine::Random::Seed(o.seed);
    RandomUtils::Seed(static_cast<uint32_t>(o.seed));
  }
  if (o.level > 0) GameManager::startLevel = o.level;
  if (o.daily)
    GameManager::daily =
        o.dailyDate.empty() ? DailyDate::TodayUtc() : DailyDate::Parse(o.dailyDate).value();

  engine::EngineConfig ec2;
  ec2.fixedDt = o.dt;
  ec2.screenWidth = o.width;
  ec2.screenHeight = o.height;
  ec2.maxFrames = o.frames;
  engine::Engine engine(ec2);

  engine::PlatformConfig pc;
  pc.headless = o.headless;
  pc.wantPixels = !o.headless || !o.screenshot.empty() || (script && script->hasScreenshots());
  pc.width = o.width;
  pc.height = o.height;
  pc.screenshotPath = o.screenshot;
  pc.screenshotFrame = o.screenshotAt;
  pc.msaaSamples = static_cast<int>(engine::Settings::Int("msaaSamples", 4, 0, 16));
  const bool cheapOnSoftware = engine::Settings::Bool("cheapRenderingOnSoftware", true);
  pc.noMultisamplingOnSoftware = cheapOnSoftware;
  pc.lateSwapOnSoftware = cheapOnSoftware;
  pc.drawOnlyCapturedFrames = o.headless;
  if (!o.headless) {
    pc.appId =
        engine::Application::identifier();  // the installed menu entry is <identifier>.desktop
    if (engine::WindowTakesIcon())
      if (auto icon = engine::Resources::LoadImage("icon")) pc.icon = std::move(*icon);
  }
  auto* platform = engine.AddSystem(std::make_unique<engine::SdlPlatform>(engine, std::move(pc)));
  if (!platform->Init()) return 1;
  if (platform->softwareRenderer() && cheapOnSoftware) {
    engine::Texture::filtering = {false, 1.0f};
    engine::RenderSystem::perVertexLighting = true;
    // The nearest mip level is all that is sampled: the pictures' larger levels never are.
    const int longer = std::max(engine.config().screenWidth, engine.config().screenHeight);
    engine::Texture::maxSide = engine::Texture::LargestSampledSide(
        kLargestPictureShare * static_cast<float>(longer), false);
  }
  // Render order is registration order: the platform clears, the 3D pass draws, the UI goes on top.
  engine::RenderSystem* render = nullptr;
  if (platform->hasGL()) render = engine.AddSystem(std::make_unique<engine::RenderSystem>(engine));
  // The UI pass draws over everything else: keep this system after the 3D renderer's.
  auto* ui = engine.AddSystem(std::make_unique<engine::UISystem>(engine));
  ui->SetRenderingEnabled(platform->hasGL());
  auto* physics = engine.AddSystem(std::make_unique<engine::PhysicsSystem>());
  engine.AddSystem(std::make_unique<engine::TweenSystem>());
  engine.AddSystem(
      std::make_unique<engine::HttpSystem>());  // answers reach callbacks before the Updates
  // Sound never stops the game from starting: without a device the mix goes to SDL's dummy driver.
  engine.AddSystem(std::make_unique<engine::AudioSystem>(engine));
  struct HapticsCloser {
    ~HapticsCloser() { engine::Haptics::Shutdown(); }
  } hapticsCloser;
  // The ads sandbox shows its ads and consent form on the UI; headless, nobody can press their
  // buttons, so they answer by themselves.
  engine::ads::AdsSandbox::SetPresenter(std::make_shared<engine::ads::UiAdPresenter>(o.headless));
  // Before every other driver: its lines see the world before any of them looks at it.
  if (o.stateHash)
    engine.AddSystem(std::make_unique<StateHashReport>(*physics, StateHashReport::Config{}));
  AutoplayBot* bot = nullptr;
  if (o.autoplay) {
    AutoplayBot::Config bc;
    bc.pace = static_cast<float>(o.autoplayPace);
    if (o.autoplayHuman) {
      bc.model = AutoplayBot::Config::Model::Human;
      bc.playerSeed = o.seed;
      bc.pace = 0.0f;  // the model's own times stand between the taps
    }
    bc.levels = o.levels;
    bot = engine.AddSystem(std::make_unique<AutoplayBot>(engine, bc));
  }
  if (o.events) {
    EventReport::Config ec3;
    ec3.levelEnds = !o.autoplay;  // the bot prints its own
    engine.AddSystem(std::make_unique<EventReport>(platform, ec3));
  }
  // A screen reader's view of the game, where a page beside the canvas can hold one.
  if (engine::AccessiblePage::Available())
    engine.AddSystem(std::make_unique<AccessibleLayer>(engine, AccessibleLayer::PageSinks()));
  ReplayDriver* replay = nullptr;
  if (script)
    replay = engine.AddSystem(std::make_unique<ReplayDriver>(engine, platform, std::move(*script)));

  // After every driver: it sees the pointer events all of them injected. Always on (in memory
  // without --record): the browser's console can take the run's replay (tripileReplay()).
  auto* recorder = engine.AddSystem(std::make_unique<InputRecorder>(engine, o.record));
  if (!recorder->opened()) {
    engine::Log::Error("Cannot record: cannot write {}", o.record);
    return 2;
  }
  engine::SetReplayExport([recorder] { return recorder->text(); });
  struct ReplayExportCloser {
    ~ReplayExportCloser() { engine::SetReplayExport({}); }
  } replayExportCloser;
  RegisterGameScenes(engine);
  engine.LoadSceneNow(BootSceneName);
  auto finish = [&] {
    engine::Log::Info("Tripile exiting after {} frames", engine.frameCount());
    if (o.stats) PrintStats(engine, render, ui, physics, *platform);
    if (replay && replay->failed()) return 1;
    if (bot && bot->failed()) return 1;                // the error line named the refused file
    if (platform->screenshotFailures() > 0) return 1;  // the error line named the file
    if (!platform->pendingScreenshot().empty()) {
      engine::Log::Error(
          "The screenshot {} was not taken: the run ended after frame {}, before frame {}",
          platform->pendingScreenshot(), engine.frameCount(), platform->pendingScreenshotFrame());
      return 1;
    }
    return 0;
  };
  // In the browser this never returns, and the save store guard above never runs: the store is
  // closed after `finish`, before the data folder's last write-back.
  return engine::RunMainLoop(engine, finish, [] { engine::Prefs::Close(); });
}
