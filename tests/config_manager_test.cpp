// Remote configuration over real HTTP on the loopback interface, and the service start-up that
// waits for it at most 3 seconds before starting the ads.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>

#include "engine/app/application.h"
#include "engine/core/time.h"
#include "engine/net/http_client.h"
#include "engine/net/http_system.h"
#include "scenes/app_controller.h"
#include "sdk/ads/ads_sandbox.h"
#include "services/ad_manager.h"
#include "services/ad_network_adapter.h"
#include "services/config_manager.h"
#include "support/engine_fixture.h"
#include "support/loopback_http_server.h"

namespace {

using Lines = std::vector<std::string>;

// Gives each test an engine with the HTTP system and a loopback server that answers from a table
// of paths. A test sets a route, creates a ConfigManager pointing at it, and pumps frames until
// the callback or a log line shows the outcome.
class ConfigTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine().AddSystem(std::make_unique<engine::HttpSystem>());
  }
  void TearDown() override {
    // The ad sandbox, the ad initialization and the version are static state that would outlast
    // this test's engine, so they are put back here for the next test.
    engine::ads::AdsSandbox::ResetForTesting();
    AdmobManager::ResetInitializationForTesting();
    engine::Application::ResetVersion();
    EngineFixture::TearDown();
  }
  ConfigManager* CreateConfig(const std::string& url) {
    return engine()
        .CreateObject("ConfigManager")
        ->AddComponent<ConfigManager>([url](ConfigManager& c) { c.configUrl = url; });
  }
  // Runs frames that take no game time until `done` holds; the network takes real time, and the
  // game clock must not run on meanwhile. Bounded: fails after 5 real seconds.
  void PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      // A fatal assertion leaves only this helper, not the test that called it; the test is marked
      // failed but its next lines still run.
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no answer within 5 s";
      // A frame of zero seconds lets the load make progress without bringing the 3-second limit
      // any closer.
      engine().RunFrame(0.0);
      std::this_thread::yield();
    }
  }
  // Waits (without running frames) until the held-back answer has reached the HTTP client.
  void PollUntilAnswered() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The routine itself observes the completion only on the next frame.
    while (engine::HttpClient::Default().pendingCount() > 0) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no answer within 5 s";
      // The client is polled directly, as a frame would let the waiting routine see the answer too
      // early for the test that needs answer and time-out together.
      engine::HttpClient::Default().Poll();
      std::this_thread::yield();
    }
  }
  struct Answer {
    int status = 200;
    std::string body;
  };
  // The server's answer for a path (any other is not found); tests change them between requests.
  void Route(const std::string& path, const Answer& a) {
    // The server's handler reads the table under the same mutex, so a route can be changed while
    // the server is running.
    std::lock_guard<std::mutex> lock(routesMutex_);
    routes_[path] = LoopbackHttpServer::JsonReply(a.status, a.body);
  }
  // Requests for `path` get no answer until AnswerHeld.
  void Hold(const std::string& path) {
    std::lock_guard<std::mutex> lock(routesMutex_);
    // An entry without a value means "hold the request"; a path with no entry at all is answered
    // with 404 instead.
    routes_[path] = std::nullopt;
  }
  void AnswerHeld(const Answer& a) {
    // Answers what is already waiting and leaves the table alone, so a later request for the same
    // path would be held again.
    server.AnswerHeld(LoopbackHttpServer::JsonReply(a.status, a.body));
  }

  // The mutex and the table stand before the server because members are destroyed in reverse
  // order: the handler uses both, so they must outlive it.
  std::mutex routesMutex_;
  std::map<std::string, std::optional<std::string>> routes_;
  LoopbackHttpServer server{[this](const std::string& path) -> std::optional<std::string> {
    std::lock_guard<std::mutex> lock(routesMutex_);
    auto it = routes_.find(path);
    return it != routes_.end() ? it->second : LoopbackHttpServer::JsonReply(404, "not found");
  }};
};

TEST_F(ConfigTest, AnswersOfTheServerAndTheFlagTheyGive) {
  // A build whose version name has letters, so that another case of one can be told apart.
  const std::string v = "1.4.0-rc1";
  engine::Application::SetVersion(v);
  struct Case {
    const char* why;
    Answer reply;
    // True only for a version equal to the running one character for character; blanks, case, a
    // missing end or an added part all give false.
    bool inReview;
    Lines expected;  // after "Load config"; "*" ends a line compared by its beginning
  };
  // 70 KiB is 71680 bytes, so the blanks alone already exceed the limit of 65536.
  const std::string big(70 * 1024, ' ');
  const std::vector<Case> cases = {
      {"the version under review",
       {200, R"({"androidReviewVersion":")" + v + R"(","other":1})"},
       true,
       {"Load config success"}},
      {"a leading blank",
       {200, R"({"androidReviewVersion":" )" + v + R"("})"},
       false,
       {"Load config success"}},
      {"another case",
       {200, R"({"androidReviewVersion":"1.4.0-RC1"})"},
       false,
       {"Load config success"}},
      {"another number of parts",
       {200, R"({"androidReviewVersion":")" + v + R"(.0"})"},
       false,
       {"Load config success"}},
      {"a prefix of the version",
       {200, R"({"androidReviewVersion":"1.4.0-rc"})"},
       false,
       {"Load config success"}},
      {"a trailing blank",
       {200, R"({"androidReviewVersion":")" + v + R"( "})"},
       false,
       {"Load config success"}},
      {"an empty object", {200, "{}"}, false, {"Load config success"}},
      {"an empty body", {200, ""}, false, {}},
      {"a malformed body", {200, "{\"androidReviewVersion\": "}, false, {"Parse config error: *"}},
      {"a version that is no string",
       {200, R"({"androidReviewVersion": 12})"},
       false,
       {"Parse config error: *"}},
      {"not found", {404, "missing"}, false, {"Load config error: HTTP/1.1 404 Not Found"}},
      {"a body above 64 KiB",
       {200, "{\"a\":\"" + big + "\"}"},
       false,
       {"Load config error: The answer from *"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each row starts on a fresh engine, which needs its own HTTP system as in SetUp. The server
    // belongs to the fixture and goes on from row to row.
    Boot();
    engine().AddSystem(std::make_unique<engine::HttpSystem>());
    log_->Clear();
    Route("/config.json", c.reply);
    ConfigManager* config = CreateConfig(server.Url("/config.json"));
    int calls = 0;
    config->LoadConfig([&] { ++calls; });
    // With a request under way the callback must not run inside LoadConfig; it comes in a later
    // frame.
    EXPECT_EQ(calls, 0);
    PumpUntil([&] { return calls > 0; });
    // Three more frames give a wrongly repeated callback the chance to show up in the count.
    Step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(config->IsInReview(), c.inReview);
    const Lines lines = log_->Texts();
    // One more than expected, for the "Load config" line; the empty body expects nothing else, so
    // a single line. This has to be fatal because the loop below indexes the lines by the expected
    // count.
    ASSERT_EQ(lines.size(), c.expected.size() + 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "Load config");
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const std::string& e = c.expected[i];
      // The star itself is cut off before comparing, so "Parse config error: *" accepts whatever
      // detail the parser adds.
      if (e.ends_with("*"))
        EXPECT_TRUE(lines[i + 1].starts_with(e.substr(0, e.size() - 1))) << lines[i + 1];
      else
        EXPECT_EQ(lines[i + 1], e);
    }
    EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty());  // every outcome is information
  }
}

TEST_F(ConfigTest, AFailedOrEmptyLoadKeepsTheEarlierRecord) {
  // The record is built from the running version, so the flag starts out true and a lost record
  // would show as false.
  Route("/good", {200, R"({"androidReviewVersion":")" + engine::Application::version() + "\"}"});
  Route("/bad", {200, "{nope"});
  ConfigManager* config = CreateConfig(server.Url("/good"));
  int calls = 0;
  config->LoadConfig([&] { ++calls; });
  PumpUntil([&] { return calls == 1; });
  ASSERT_TRUE(config->IsInReview());
  // One path answers with malformed JSON, the other has no route and gets a 404.
  for (const char* path : {"/bad", "/missing"}) {
    SCOPED_TRACE(path);
    config->configUrl = server.Url(path);
    config->LoadConfig([&] { ++calls; });
    PumpUntil([&] { return calls >= 2; });
    // Back to 1 so that the next pass waits for its own callback: each pass enters with 1 and is
    // done at 2.
    calls = 1;
    EXPECT_TRUE(config->IsInReview()) << path;
  }
}

TEST_F(ConfigTest, AddressesThatAreNotFetched) {
  struct Case {
    const char* url;
    const char* expected;  // a line beginning
  };
  for (const Case& c :
       {Case{"", "Config url empty"}, Case{"   ", "Config url empty"},
        Case{"ftp://127.0.0.1/config.json",
             "Load config error: Refused to fetch ftp://127.0.0.1/config.json"},
        Case{"file:///etc/passwd", "Load config error: Refused to fetch file:///etc/passwd"}}) {
    SCOPED_TRACE(c.url);
    log_->Clear();
    ConfigManager* config = CreateConfig(c.url);
    int calls = 0;
    config->LoadConfig([&] { ++calls; });
    // Addresses without a scheme are the blank ones, which must call back before LoadConfig
    // returns. For the refused schemes the callback may come in a later frame, hence the pump
    // below.
    if (std::string(c.url).find("://") == std::string::npos) {
      EXPECT_EQ(calls, 1);  // inside the call
    }
    PumpUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    // Exactly "Load config" and the reason, so a second message would fail too.
    ASSERT_EQ(log_->Texts().size(), 2u);
    EXPECT_TRUE(log_->Texts()[1].starts_with(c.expected)) << log_->Texts()[1];
    EXPECT_FALSE(config->IsInReview());
    // The manager goes, and a frame runs, before the next case creates its own.
    engine().Destroy(config->gameObject());
    Step();
  }
  // None of the cases may have reached the server.
  EXPECT_EQ(server.requests().size(), 0u);
}

// ---- service start-up ------------------------------------------------------------------------

class StartupTest : public ConfigTest {
 protected:
  // Sets up the services with an empty game scene, so that only the start-up itself runs. The log
  // is cleared last, so the tests can count lines, or read them by position, from the controller's
  // first frame on.
  void CreateServices(const std::string& url) {
    engine().RegisterScene(AppController::GameSceneName, [](engine::Engine&) {});
    CreateConfig(url);
    engine::GameObject* ads = engine().CreateObject("AdManager");
    ads->AddComponent<AdManager>([](AdManager& m) { m.ApplySettings(); });
    ads->AddComponent<AdmobManager>([](AdmobManager& m) { m.ApplySettings(); });
    engine().CreateObject("AppController")->AddComponent<AppController>();
    log_->Clear();
  }
  // The start of the ads is read from the log: one consent line stands for one start.
  int adStarts() const { return log_->Count("Google Mobile Ads gathering consent."); }
  std::string reviewBody() const {
    return R"({"androidReviewVersion":")" + engine::Application::version() + "\"}";
  }
};

TEST_F(StartupTest, AnAnswerAfterAFractionOfASecondStartsTheAdsAtOnceWithItsFlag) {
  Hold("/c");
  CreateServices(server.Url("/c"));
  Step();  // AppController starts: the request goes out
  // Waits until the request has really arrived at the server. This costs no game time, so the
  // seconds stepped afterwards measure the wait itself.
  PumpUntil([&] { return server.heldCount() == 1; });
  StepSeconds(0.4);
  EXPECT_EQ(adStarts(), 0);
  AnswerHeld({200, reviewBody()});
  PumpUntil([&] { return adStarts() > 0; });
  EXPECT_EQ(log_->Count("isLoadConfigDone: True, isLoadConfigTimeout: False"), 1);
  // The PG rating shows that the review flag was known before the ads started; in the time-out
  // test the same answer comes too late and the line is absent.
  EXPECT_EQ(log_->Count("Set MaxAdContentRating.PG"), 1);
  StepSeconds(4);  // the delay still fires, and only sets its flag
  EXPECT_TRUE(AppController::Instance()->isLoadConfigTimeout);
  EXPECT_EQ(adStarts(), 1);
}

TEST_F(StartupTest, ASilentServerIsCutOffAfterThreeSecondsAndItsLateAnswerChangesNothing) {
  Hold("/c");
  CreateServices(server.Url("/c"));
  Step();
  PumpUntil([&] { return server.heldCount() == 1; });
  // 2.9 seconds plus the first frame stay just under the limit; the 0.2 that follow pass it.
  StepSeconds(2.9);
  EXPECT_EQ(adStarts(), 0);
  StepSeconds(0.2);
  EXPECT_EQ(log_->Count("isLoadConfigDone: False, isLoadConfigTimeout: True"), 1);
  EXPECT_EQ(adStarts(), 1);
  EXPECT_EQ(log_->Count("Set MaxAdContentRating.PG"), 0);

  AnswerHeld({200, reviewBody()});
  PumpUntil([&] { return log_->Contains("Load config success"); });
  EXPECT_TRUE(ConfigManager::Instance()->IsInReview());  // updated, without effect on the ads
  // Time for a second start to show, should the late answer cause one.
  StepSeconds(2);
  EXPECT_EQ(adStarts(), 1);
  EXPECT_EQ(log_->Count("Set MaxAdContentRating.PG"), 0);
}

TEST_F(StartupTest, AnEmptyAddressStartsTheAdsOnTheFirstTestOfTheWait) {
  CreateServices("");
  // One frame is enough: with an empty address the load is done within the call, so no network
  // wait is needed.
  Step();
  EXPECT_EQ(log_->Texts()[0], "Load config");
  EXPECT_EQ(log_->Texts()[1], "Config url empty");
  EXPECT_EQ(log_->Texts()[2], "isLoadConfigDone: True, isLoadConfigTimeout: False");
  EXPECT_EQ(adStarts(), 1);
}

TEST_F(StartupTest, AnAnswerAndTheTimeOutInOneFrameAreBothLoggedAndTheAdsStartOnce) {
  Hold("/c");
  CreateServices(server.Url("/c"));
  Step();
  PumpUntil([&] { return server.heldCount() == 1; });
  StepSeconds(2.9);
  AnswerHeld({200, "{}"});
  // The answer now lies ready in the client, but no frame has run, so the routine has not seen it
  // yet.
  PollUntilAnswered();
  // A single frame of 0.2 seconds takes the clock from about 2.9 to 3.1.
  Step(1, 0.2);  // one frame sees the answer and passes the 3 seconds
  Step();
  // Both flags are true in the same line, which proves that neither was noticed a frame earlier
  // than the other.
  EXPECT_EQ(log_->Count("isLoadConfigDone: True, isLoadConfigTimeout: True"), 1);
  EXPECT_EQ(adStarts(), 1);
}

}  // namespace
