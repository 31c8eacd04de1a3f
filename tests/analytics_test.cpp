// The analytics sink, the analytics service, the end-of-level event and the impression tracking.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "sdk/analytics/analytics_sink.h"
#include "services/analytics.h"
#include "services/analytics_service.h"
#include "services/tracking.h"
#include "support/analytics_events.h"
#include "support/engine_fixture.h"

namespace {

namespace ea = engine::analytics;
using nlohmann::json;

// Drives the analytics code inside a running engine and reads back the events it recorded.
// StartService adds a FirebaseManager and steps a frame so that its check begins. FinishCheck
// waits for the worker and steps again, which brings the result to the main thread. Custom events,
// ad revenue and impressions are recorded only after a check that succeeded, while
// Analytics::GameEnd needs no service at all. The sink's state outlives a single engine object, so
// TearDown resets it between tests.
class AnalyticsTest : public EngineFixture {
 protected:
  void TearDown() override {
    ea::ResetForTesting();
    EngineFixture::TearDown();
  }
  FirebaseManager* StartService() {
    auto* f = engine().CreateObject("FirebaseManager")->AddComponent<FirebaseManager>();
    Step();  // Start: the check begins
    return f;
  }
  // Lets the worker finish and the continuation reach the main thread.
  void FinishCheck() {
    // The order matters: the wait ends once the worker is done, and the frame after it delivers
    // the continuation. Stepping first could run the frame before there is anything to deliver.
    ea::WaitForDependencyChecks();
    Step();
  }
  // Builds a parameter in the form the sink records it. JSON objects compare equal whatever their
  // key order, but the arrays holding them compare in order.
  static json Param(const std::string& name, const std::string& kind, json value) {
    return {{"name", name}, {"kind", kind}, {"value", value}};
  }
};

TEST_F(AnalyticsTest, BeforeTheCheckEndsOnlyGameEndIsSent) {
  auto* firebase = StartService();
  // These early calls are dropped, not queued: after the check, one more "custom" must bring the
  // count to 1, where a queued one would make it 2.
  firebase->LogEvent("custom");
  firebase->LogAdRevenue("banner", "unit", 0.01);
  BaseLibs::Tracking::InterstitialImpression();
  Analytics::GameEnd(3, 90, "win", 20.0f, 2.0f, false);
  auto events = ReadAnalyticsEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "game_end");
  EXPECT_FALSE(firebase->IsInitialized());

  FinishCheck();
  EXPECT_TRUE(firebase->IsInitialized());
  EXPECT_EQ(log_->Count("InitializeFirebase"), 1);
  firebase->LogEvent("custom");
  BaseLibs::Tracking::InterstitialImpression();
  EXPECT_EQ(ReadAnalyticsEvents("custom").size(), 1u);
  EXPECT_EQ(ReadAnalyticsEvents("interstitial_impression").size(), 1u);
}

TEST_F(AnalyticsTest, AFailedCheckLogsOneErrorWithTheStatusNameAndNothingFollows) {
  struct Case {
    const char* why;
    std::function<void()> arrange;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"forced by settings",
       [] { engine::Settings::Set("analytics.dependencyStatus", "\"UnavailableUpdating\""); },
       "UnavailableUpdating"},
      {"no data folder to write to",
       [this] { engine::Application::SetDataPath(dataDir() + "/does-not-exist"); },
       "UnavailableMissing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Boot();
    // Clears what booting logged, because the error list is later compared as a whole.
    log_->Clear();
    // Has to come before StartService, whose frame already begins the check.
    c.arrange();
    auto* firebase = StartService();
    FinishCheck();
    EXPECT_EQ(log_->Texts(engine::LogLevel::Error),
              std::vector<std::string>{
                  std::string("Could not resolve all Firebase dependencies: ") + c.status});
    EXPECT_FALSE(firebase->IsInitialized());
    EXPECT_EQ(firebase->dependencyStatus == ea::DependencyStatus::Available, false);
    // Puts the data folder back first, so that the empty event list below is due to the failed
    // check and not to a folder that cannot be written.
    engine::Application::SetDataPath(dataDir());
    BaseLibs::Tracking::InterstitialImpression();
    firebase->LogEvent("custom");
    Step(10);
    EXPECT_TRUE(ReadAnalyticsEvents().empty());
    // Drops the forced status, which could otherwise decide the next case too.
    engine::Settings::Load(std::string(TRIPILE_TEST_ASSETS) + "/settings.json");
  }
}

TEST_F(AnalyticsTest, LogEventSendsTextParametersInOrderOrTheBareEvent) {
  auto* firebase = StartService();
  FinishCheck();
  firebase->LogEvent("absent");
  firebase->LogEvent("empty", FirebaseManager::Dictionary{});
  // The keys are deliberately not in alphabetical order: a sorted container would send alpha first
  // and fail the comparison.
  firebase->LogEvent("filled", FirebaseManager::Dictionary{{"zeta", "1"}, {"alpha", "two"}});
  auto events = ReadAnalyticsEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["params"], json::array());
  EXPECT_EQ(events[1]["params"], json::array());
  EXPECT_EQ(events[2]["params"],
            json::array({Param("zeta", "text", "1"), Param("alpha", "text", "two")}));
  EXPECT_TRUE(std::regex_match(events[0]["time"].get<std::string>(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")));
}

TEST_F(AnalyticsTest, AdRevenueCarriesItsSixParameters) {
  auto* firebase = StartService();
  FinishCheck();
  // The amount is compared exactly. 0.0125 has no exact binary form, so narrowing it to float on
  // the way would show.
  firebase->LogAdRevenue("interstitial", "ca-app-pub-1/2", 0.0125);
  auto events = ReadAnalyticsEvents("ad_impression");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["params"],
            json::array({Param("ad_platform", "text", "Admob"), Param("ad_source", "text", "Admob"),
                         Param("ad_unit_name", "text", "ca-app-pub-1/2"),
                         Param("ad_format", "text", "interstitial"),
                         Param("value", "float", 0.0125), Param("currency", "text", "USD")}));
}

TEST_F(AnalyticsTest, GameEndCarriesLevelScoreResultDurationsAndHardMode) {
  Analytics::GameEnd(5, 300, "win", 93.5f, 93.5f / 10, false);
  Analytics::GameEnd(7, 0, "lose", 40.25f, 40.25f / 8, false);
  auto events = ReadAnalyticsEvents("game_end");
  ASSERT_EQ(events.size(), 2u);
  const json& win = events[0]["params"];
  ASSERT_EQ(win.size(), 6u);
  EXPECT_EQ(win[0], Param("level", "integer", 5));
  EXPECT_EQ(win[1], Param("score", "integer", 300));
  EXPECT_EQ(win[2], Param("result", "text", "win"));
  EXPECT_EQ(win[3], Param("game_duration", "float", 93.5));
  EXPECT_EQ(win[4]["kind"], "float");
  // 93.5 is exact in binary and can be compared directly, but 93.5 / 10 is rounded, so this one
  // gets a float tolerance.
  EXPECT_FLOAT_EQ(win[4]["value"].get<float>(), 9.35f);
  EXPECT_EQ(win[5], Param("hard_mode", "integer", 0));
  // Needed besides the comparison above, since the JSON library treats 5 and 5.0 as equal.
  EXPECT_TRUE(win[0]["value"].is_number_integer());

  const json& loss = events[1]["params"];
  EXPECT_EQ(loss[1], Param("score", "integer", 0));
  EXPECT_EQ(loss[2], Param("result", "text", "lose"));
}

TEST_F(AnalyticsTest, CollectionOffDropsEventsAndTheServiceTurnsItBackOn) {
  ea::SetAnalyticsCollectionEnabled(false);
  Analytics::GameEnd(1, 0, "lose", 1.0f, 1.0f, false);
  EXPECT_TRUE(ReadAnalyticsEvents().empty());
  StartService();
  FinishCheck();
  Analytics::GameEnd(1, 0, "lose", 1.0f, 1.0f, false);
  // One event, not two: the one sent while collection was off is lost for good.
  EXPECT_EQ(ReadAnalyticsEvents().size(), 1u);
}

TEST_F(AnalyticsTest, AContinuationAfterTheServiceIsGoneIsDropped) {
  auto* firebase = StartService();
  // Gone at once: a deferred Destroy would leave the service alive through the next frame's
  // start, where a check that has already finished is rightly answered.
  engine().DestroyImmediate(firebase->gameObject());
  FinishCheck();  // must not touch the destroyed component
  // The pointer dangles by now, so the log is the only place left to see whether the continuation
  // ran.
  EXPECT_EQ(log_->Count("InitializeFirebase"), 0);
}

}  // namespace
