/*
 * Answers loopback HTTP requests on one background thread that sleeps in poll on two descriptors,
 * the listening socket and a pipe. Test threads reach it through state under mutex_ and a byte
 * written to the pipe: 'r' asks it to answer the held connections, 's' ends its loop. An accepted
 * connection is read, matched to a route, then either answered and closed or parked in held_. A
 * route has to be set before its request arrives, or the client gets the 404 reply.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace {
const char* Reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}
void SendAll(int fd, const std::string& data) {
  size_t off = 0;
  while (off < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL makes a closed peer an
    // error return instead of a SIGPIPE, which would end the test process.
    const ssize_t n = send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away (for instance after refusing a large body)
    off += static_cast<size_t>(n);
  }
}
}  // namespace

HttpTestServer::HttpTestServer() {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname reads back below.
  addr.sin_port = 0;
  if (listenFd_ < 0 || bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listenFd_, 16) != 0 ||
      pipe(wakePipe_) != 0)
    throw std::runtime_error(std::string("test HTTP server: ") + std::strerror(errno));
  socklen_t len = sizeof addr;
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last, because Run uses the socket and the pipe at once.
  thread_ = std::thread([this] { Run(); });
}

HttpTestServer::~HttpTestServer() {
  const char stop = 's';
  (void)!write(wakePipe_[1], &stop, 1);
  // Joined before anything is closed, as the thread still polls these descriptors. After it held_
  // has no other user and needs no lock.
  thread_.join();
  for (auto& [fd, r] : held_) close(fd);
  close(listenFd_);
  close(wakePipe_[0]);
  close(wakePipe_[1]);
}

void HttpTestServer::Route(const std::string& path, Reply reply) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(reply);
}

std::string HttpTestServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void HttpTestServer::ReleaseHeld() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set before the byte is written, so the thread finds it when it wakes.
    releaseHeld_ = true;
  }
  const char wake = 'r';
  (void)!write(wakePipe_[1], &wake, 1);
}

int HttpTestServer::requestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int HttpTestServer::heldCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(held_.size());
}

void HttpTestServer::Run() {
  for (;;) {
    pollfd fds[2] = {{listenFd_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents & POLLIN) {
      char c = 0;
      (void)!read(wakePipe_[0], &c, 1);
      if (c == 's') return;
      std::vector<std::pair<int, Reply>> release;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The list is taken under the lock but answered outside it, so a slow client does not
        // block Route or the counters. Clearing the flag makes requests held later wait for
        // another ReleaseHeld.
        if (releaseHeld_) release.swap(held_);
        releaseHeld_ = false;
      }
      for (auto& [fd, reply] : release) {
        Answer(fd, reply);
        close(fd);
      }
    }
    if (fds[0].revents & POLLIN) {
      const int fd = accept(listenFd_, nullptr, nullptr);
      if (fd >= 0) Serve(fd);
    }
  }
}

void HttpTestServer::Serve(int fd) {
  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const size_t a = request.find(' ');
  const size_t b = a == std::string::npos ? a : request.find(' ', a + 1);
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so substr(4, 2) gives "/a".
  const std::string path = b == std::string::npos ? "" : request.substr(a + 1, b - a - 1);
  Reply reply{404, "not found", false};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_;
    // Copied, so the answer can be sent after the lock is gone even if Route replaces the entry.
    if (auto it = routes_.find(path); it != routes_.end()) reply = it->second;
    if (reply.hold) {
      held_.push_back({fd, reply});
      return;
    }
  }
  Answer(fd, reply);
  close(fd);
}

void HttpTestServer::Answer(int fd, const Reply& reply) {
  SendAll(fd, "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
                  "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
                  "\r\nConnection: close\r\n\r\n" + reply.body);
}
