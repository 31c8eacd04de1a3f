#pragma once
// The handle of one HTTP GET started by HttpClient::Get: ask whether it is done, read its
// result, or cancel it. Handles are shared; the client keeps the request alive while it runs.

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/net/http_response.h"

namespace engine {

class HttpClient;

class HttpRequest {
 public:
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // True once the request has ended (answered, failed or cancelled). It turns true during the
  // client's poll, just before the callback runs, never inside Get.
  bool done() const { return done_; }
  bool cancelled() const { return cancelled_; }
  const std::string& url() const { return url_; }
  // Stops the request; its callback is never called. done() is then true with the error
  // "Cancelled". Does nothing once the request is done.
  void Cancel();

  // Valid once done().
  HttpResponse result;

 private:
  friend class HttpClient;
  struct Token {};

 public:
  HttpRequest(Token, std::string url, std::function<void(const HttpResponse&)> onDone)
      : url_(std::move(url)), onDone_(std::move(onDone)) {}

 private:
  std::string url_;
  std::function<void(const HttpResponse&)> onDone_;
  HttpClient* client_ = nullptr;  // while in flight
  void* easy_ = nullptr;          // the transfer (a CURL*), while in flight
  bool done_ = false;
  bool cancelled_ = false;
  bool bodyTooLarge_ = false;
  std::string statusLine_;
  std::array<char, 256> curlError_{};  // CURL_ERROR_SIZE
};

using HttpRequestHandle = std::shared_ptr<HttpRequest>;

}  // namespace engine
