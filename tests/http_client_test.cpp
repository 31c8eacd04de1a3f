// HTTP GET against a real server on 127.0.0.1, polled by the frame loop: answers, error
// statuses, a server that never answers, oversized bodies, redirects, refused and malformed
// addresses.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/http_client.h"
#include "engine/net/http_system.h"
#include "support/engine_fixture.h"
#include "support/loopback_http_server.h"

using engine::HttpClient;
using engine::HttpResponse;
using Server = LoopbackHttpServer;

namespace {

class HttpClientTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine().AddSystem(std::make_unique<engine::HttpSystem>());
  }

  // Starts a GET on the client the frame loop polls, counting the callbacks.
  engine::HttpRequestHandle Get(const std::string& url, engine::HttpOptions options = {}) {
    return HttpClient::Default().Get(
        url,
        [this](const HttpResponse& r) {
          ++calls;
          last = r;
        },
        options);
  }
  // Runs frames until `pred` holds. The wall-clock bound only keeps a broken client from
  // hanging the suite; loopback answers take a few frames.
  bool StepUntil(const std::function<bool()>& pred) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
    }
    return true;
  }
  HttpResponse Fetch(const std::string& url, engine::HttpOptions options = {}) {
    auto h = Get(url, options);
    EXPECT_TRUE(StepUntil([&] { return h->done(); })) << url;
    return h->result;
  }

  // A running total over the whole test, including requests made through Fetch. Tests that need a
  // count per request set it back to 0.
  int calls = 0;
  std::optional<HttpResponse> last;
};

TEST_F(HttpClientTest, AnAnswerArrivesInALaterFrameThroughTheCallback) {
  Server server([](const std::string& path) {
    return path == "/config.json" ? Server::Reply("200 OK", R"({"androidReviewVersion":"1.0"})")
                                  : Server::Reply("404 Not Found", "");
  });
  auto h = Get(server.Url("/config.json"));
  EXPECT_FALSE(h->done());
  EXPECT_EQ(calls, 0) << "never inside Get";
  ASSERT_TRUE(StepUntil([&] { return h->done(); }));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->ok);
  EXPECT_EQ(last->status, 200);
  EXPECT_EQ(last->body, R"({"androidReviewVersion":"1.0"})");
  EXPECT_EQ(last->error, "");
  EXPECT_EQ(h->result.body, last->body);
  EXPECT_EQ(server.requests(), std::vector<std::string>{"GET /config.json HTTP/1.1"});
  Step(5);
  EXPECT_EQ(calls, 1) << "one callback per request";
}

TEST_F(HttpClientTest, ErrorStatusesFailWithTheStatusLine) {
  Server server([](const std::string& path) -> std::optional<std::string> {
    if (path == "/missing") return Server::Reply("404 Not Found", "no such file");
    if (path == "/broken") return Server::Reply("500 Internal Server Error", "");
    return std::string(
        "HTTP/1.1 503\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");  // no reason phrase
  });
  struct Case {
    const char* path;
    long status;
    const char* error;
  } cases[] = {{"/missing", 404, "HTTP/1.1 404 Not Found"},
               {"/broken", 500, "HTTP/1.1 500 Internal Server Error"},
               {"/bare", 503, "HTTP/1.1 503"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpResponse r = Fetch(server.Url(c.path));
    EXPECT_FALSE(r.ok) << c.path;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.error, c.error) << c.path;
  }
  EXPECT_EQ(Fetch(server.Url("/missing")).body, "no such file");
}

TEST_F(HttpClientTest, ASilentServerLeavesTheRequestPendingUntilCancelledOrTimedOut) {
  Server server([](const std::string&) { return std::nullopt; });
  auto h = Get(server.Url("/slow"));
  ASSERT_TRUE(StepUntil([&] { return server.requests().size() == 1; }))
      << "the request reached the server";
  Step(120);  // two seconds of frames; none of them waits for the answer
  EXPECT_FALSE(h->done());
  EXPECT_EQ(HttpClient::Default().pendingCount(), 1);

  h->Cancel();
  EXPECT_TRUE(h->done());
  EXPECT_TRUE(h->cancelled());
  EXPECT_EQ(h->result.error, "Cancelled");
  EXPECT_EQ(HttpClient::Default().pendingCount(), 0);
  Step(10);
  EXPECT_EQ(calls, 0) << "a cancelled request never calls back";

  // Asked for, a time-out ends it on the error path.
  const HttpResponse timedOut = Fetch(server.Url("/slow"), {.timeoutSeconds = 0.2});
  EXPECT_FALSE(timedOut.ok);
  EXPECT_NE(timedOut.error.find("Timeout"), std::string::npos) << timedOut.error;

  // The engine going away takes pending requests with it, silently.
  auto orphan = Get(server.Url("/slow"));
  Boot();
  EXPECT_TRUE(orphan->cancelled());
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, BodiesAbove64KiBAreRefused) {
  constexpr size_t kCap = 64 * 1024;
  // "/declared/N" answers N bytes with their length; "/streamed/N" without one, so that the
  // size shows only while the body streams in.
  Server server([](const std::string& path) -> std::optional<std::string> {
    const size_t slash = path.rfind('/');
    const std::string body(std::stoul(path.substr(slash + 1)), 'a');
    if (path.starts_with("/declared/")) return Server::Reply("200 OK", body);
    return "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body;
  });
  struct Case {
    const char* kind;
    size_t bytes;
    bool ok;
  };
  for (const Case c : {Case{"declared", kCap, true}, Case{"declared", kCap + 1, false},
                       Case{"streamed", kCap, true}, Case{"streamed", kCap + 1, false}}) {
    const std::string url = server.Url("/" + std::string(c.kind) + "/" + std::to_string(c.bytes));
    SCOPED_TRACE(url);
    const HttpResponse r = Fetch(url);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    if (c.ok) {
      EXPECT_EQ(r.body.size(), c.bytes);
      EXPECT_EQ(r.error, "");
    } else {
      EXPECT_TRUE(r.body.empty());
      EXPECT_EQ(r.error,
                "The answer from " + url + " is larger than 65536 bytes; the transfer was stopped");
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreFollowedOnlyToHttpAndOnlyAFewTimes) {
  Server server([](const std::string& path) -> std::optional<std::string> {
    if (path == "/moved") return Server::Reply("302 Found", "", "Location: /final\r\n");
    if (path == "/final") return Server::Reply("200 OK", "here");
    if (path == "/to-ftp") return Server::Reply("302 Found", "", "Location: ftp://127.0.0.1/x\r\n");
    if (path == "/to-file")
      return Server::Reply("302 Found", "", "Location: file:///etc/passwd\r\n");
    return Server::Reply("302 Found", "", "Location: /loop\r\n");
  });
  const HttpResponse moved = Fetch(server.Url("/moved"));
  EXPECT_TRUE(moved.ok);
  EXPECT_EQ(moved.body, "here");
  for (const char* path : {"/to-ftp", "/to-file"}) {
    const int before = server.connections();
    const HttpResponse r = Fetch(server.Url(path));
    EXPECT_FALSE(r.ok) << path;
    EXPECT_NE(r.error.find("Cannot fetch " + server.Url(path)), std::string::npos) << r.error;
    EXPECT_EQ(server.connections(), before + 1) << path;
  }
  const int before = server.connections();
  const HttpResponse loop = Fetch(server.Url("/loop"));
  EXPECT_FALSE(loop.ok);
  EXPECT_NE(loop.error.find("redirect"), std::string::npos) << loop.error;
  EXPECT_EQ(server.connections() - before, HttpClient::MaxRedirects + 1);
}

TEST_F(HttpClientTest, OtherSchemesAndMalformedAddressesFailWithoutARequest) {
  Server server([](const std::string&) { return Server::Reply("200 OK", "should not be asked"); });
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.port());
  struct Case {
    std::string url;
    const char* errorStart;
  } cases[] = {
      {"ftp://" + hostPort + "/config.json", "Refused to fetch ftp://"},
      {"file:///etc/passwd", "Refused to fetch file://"},
      {"gopher://" + hostPort + "/", "Refused to fetch gopher://"},
      {"", "Malformed address"},
      {"not a url", "Malformed address"},
      {"http://", "Malformed address"},
      {"http://exa mple.com/", "Malformed address"},
      {hostPort + "/config.json", "Malformed address"},  // no scheme: not guessed
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.url);
    calls = 0;
    auto h = Get(c.url);
    EXPECT_FALSE(h->done()) << "answered at the next poll, like any other outcome";
    Step();
    EXPECT_TRUE(h->done()) << c.url;
    EXPECT_EQ(calls, 1) << c.url;
    EXPECT_FALSE(h->result.ok) << c.url;
    EXPECT_EQ(h->result.status, 0) << c.url;
    EXPECT_EQ(h->result.error.rfind(c.errorStart, 0), 0u) << c.url << ": " << h->result.error;
  }
  Step(10);
  EXPECT_EQ(server.connections(), 0) << "no request was made";
  EXPECT_TRUE(Fetch(server.Url("/")).ok) << "the same server does answer http";
}

TEST_F(HttpClientTest, ANoOneListeningConnectionErrorNamesTheAddress) {
  // A port that was just free: bind, note, close.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  const std::string url =
      "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/config.json";
  const HttpResponse r = Fetch(url);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.error.rfind("Cannot fetch " + url + ": Couldn't connect to server", 0), 0u)
      << r.error;
}

TEST_F(HttpClientTest, CallbacksMayStartAndCancelRequests) {
  Server server([](const std::string& path) -> std::optional<std::string> {
    if (path == "/hold") return std::nullopt;
    return Server::Reply("200 OK", path);
  });
  std::vector<std::string> bodies;
  engine::HttpRequestHandle held = Get(server.Url("/hold"));
  HttpClient::Default().Get(server.Url("/first"), [&](const HttpResponse& r) {
    bodies.push_back(r.body);
    held->Cancel();
    HttpClient::Default().Get(server.Url("/second"),
                              [&](const HttpResponse& r2) { bodies.push_back(r2.body); });
  });
  ASSERT_TRUE(StepUntil([&] { return bodies.size() == 2; }));
  EXPECT_EQ(bodies, (std::vector<std::string>{"/first", "/second"}));
  EXPECT_TRUE(held->cancelled());
  EXPECT_EQ(HttpClient::Default().pendingCount(), 0);
}

}  // namespace
