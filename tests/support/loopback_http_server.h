#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of real requests through the HTTP client: it
// listens on an ephemeral port in a background thread, answers each connection with what the
// route function returns (or holds it until the test answers it), and stops on destruction.
// Bounded: at most MaxConnections connections and MaxLifetime of wall-clock time, so a broken
// test cannot leave it running.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
 public:
  static constexpr int MaxConnections = 64;
  static constexpr std::chrono::seconds MaxLifetime{60};

  // Returns the raw bytes to send for a request path (the connection is closed after them), or
  // nullopt to hold the connection open without a word until AnswerHeld or the server stops.
  using Route = std::function<std::optional<std::string>(const std::string& path)>;

  explicit LoopbackHttpServer(Route route);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // Request lines received so far ("GET /x HTTP/1.1"), in order.
  std::vector<std::string> requests() const;
  int connections() const { return connections_.load(); }
  // Connections held open so far and not answered yet.
  int heldCount() const;
  // Sends `bytes` on every held connection and closes them (from the server's thread, soon after).
  void AnswerHeld(std::string bytes);

  // "HTTP/1.1 <status>" with a Content-Length and the body.
  static std::string Reply(const std::string& status, const std::string& body,
                           const std::string& extraHeaders = "");
  // The same with the usual reason phrase of a status code, for a JSON body.
  static std::string JsonReply(int status, const std::string& body);

 private:
  void Serve();
  void SendHeldAnswer();

  Route route_;
  int listenFd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> held_;
  std::optional<std::string> heldAnswer_;
  std::thread thread_;
};
