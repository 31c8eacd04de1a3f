#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of real requests through
// libcurl: fixed answers per path, and answers held back until the test releases them (or never).
// One thread; everything it holds is closed when it goes. Loopback only.

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    bool hold = false;  // keep the connection open without answering until ReleaseHeld
  };

  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  void Route(const std::string& path, Reply reply);
  std::string Url(const std::string& path) const;
  // Answers every held request now (with its route's status and body).
  void ReleaseHeld();
  int requestCount() const;
  int heldCount() const;

 private:
  void Run();
  void Serve(int fd);
  void Answer(int fd, const Reply& reply);

  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, Reply> routes_;
  std::vector<std::pair<int, Reply>> held_;
  bool releaseHeld_ = false;
  int requests_ = 0;
};
