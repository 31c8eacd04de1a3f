/*
 * Serves canned HTTP answers from one background thread that takes connections one after another.
 * Serve reads a request head, records its first line and asks the route function for the bytes;
 * without an answer the socket is parked in held_. AnswerHeld only stores the bytes under the
 * mutex, and the server's loop sends them on its next pass. The mutex guards the request list, the
 * held sockets and the stored answer, which the test's thread and the server's thread share.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

// Waits at most `ms` for `fd` to become readable.
bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// One send may take only part of the bytes, so it repeats from where the last one ended.
// MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE would
// end the test process.
void SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away (it may abort a large body on purpose)
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Route route) : route_(std::move(route)) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;  // ephemeral
  // On failure no thread starts and port_ stays 0; the destructor copes with both.
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listenFd_, 16) != 0)
    return;
  // Binding to port 0 lets the system pick a free port, so the real number has to be read back
  // before Url can use it.
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

// The join comes before the closes: after it no other thread touches held_ or the listening
// socket, so no lock is needed. The loops wait in steps of 20 ms and then see stop_.
LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  for (int fd : held_) ::close(fd);
  if (listenFd_ >= 0) ::close(listenFd_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LoopbackHttpServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

// Content-Length counts the bytes of the body, so "hi" gives 2. Each line in extraHeaders must end
// in "\r\n" itself, or it would run into the Connection header.
std::string LoopbackHttpServer::Reply(const std::string& status, const std::string& body,
                                      const std::string& extraHeaders) {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
         extraHeaders + "Connection: close\r\n\r\n" + body;
}

std::string LoopbackHttpServer::JsonReply(int status, const std::string& body) {
  const char* reason = status == 200   ? "OK"
                       : status == 404 ? "Not Found"
                       : status == 500 ? "Internal Server Error"
                                       : "Status";
  return Reply(std::to_string(status) + " " + reason, body, "Content-Type: application/json\r\n");
}

int LoopbackHttpServer::heldCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(held_.size());
}

void LoopbackHttpServer::AnswerHeld(std::string bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  heldAnswer_ = std::move(bytes);
}

// Takes the sockets and the bytes under the lock but sends after releasing it, so a slow client
// does not block a test that calls heldCount or requests. The answer is used once: a connection
// held later needs another AnswerHeld.
void LoopbackHttpServer::SendHeldAnswer() {
  std::vector<int> fds;
  std::string bytes;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!heldAnswer_) return;
    bytes = std::move(*heldAnswer_);
    heldAnswer_.reset();
    fds.swap(held_);
  }
  for (int fd : fds) {
    SendAll(fd, bytes);
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }
}

void LoopbackHttpServer::Serve() {
  const auto deadline = std::chrono::steady_clock::now() + MaxLifetime;
  while (!stop_ && connections_ < MaxConnections && std::chrono::steady_clock::now() < deadline) {
    SendHeldAnswer();
    // The short wait lets the loop come round to stop_, the deadline and a stored answer even when
    // nobody connects.
    if (!Readable(listenFd_, 20)) continue;
    const int fd = ::accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    ++connections_;
    // A client that never finishes its request head (a TLS hello, a stuck test) gets two
    // seconds, so it cannot hold up the connections behind it.
    std::string head;
    char buf[4096];
    const auto headDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // The head may arrive in several pieces, so reading goes on until the blank line that ends it.
    // It gives up at 64 KiB, on a closed connection, at the time limit or on stop.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stop_) {
      if (std::chrono::steady_clock::now() > headDeadline) break;
      if (!Readable(fd, 20)) continue;
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      head.append(buf, static_cast<size_t>(n));
    }
    if (head.find("\r\n\r\n") == std::string::npos) {
      ::close(fd);
      continue;
    }
    const std::string line = head.substr(0, head.find("\r\n"));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back(line);
    }
    // The path lies between the first and the last blank: in "GET /x HTTP/1.1" they are at 3 and
    // 6, which leaves the two characters "/x". A line without two blanks gives an empty path,
    // which still goes to the route.
    const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
    const std::string path =
        (sp1 != std::string::npos && sp2 > sp1) ? line.substr(sp1 + 1, sp2 - sp1 - 1) : "";
    // The route function runs on the server's thread and outside the lock, so state it shares with
    // the test needs its own synchronisation.
    if (auto reply = route_(path)) {
      SendAll(fd, *reply);
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
    } else {
      std::lock_guard<std::mutex> lock(mutex_);
      held_.push_back(fd);  // never answered; closed when the server stops
    }
  }
}
