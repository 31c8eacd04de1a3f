#pragma once
// HTTP GET over libcurl's multi interface, driven by polling: Get starts a transfer and returns
// at once; Poll (called once a frame by HttpSystem, in BeginFrame) moves every transfer on
// without blocking and calls the callbacks of those that ended, on the polling (main) thread.
//
// Depends on libcurl (desktop: engine/platform/desktop/http_client_curl.cpp) or the browser's
// fetch API (engine/platform/web/http_client_fetch.cpp). Used by the remote configuration
// (ConfigManager builds on
//   engine::HttpClient::Default().Get(url, [](const engine::HttpResponse& r) { ... });
// and waits with WaitUntil on the handle's done()). It must not block a frame, add headers,
// retry, or log on its own: what went wrong is in HttpResponse::error for the caller to log.
//
// The safe form it always keeps:
//   - only http:// and https:// addresses are fetched; any other scheme, or an address that
//     does not parse, ends on the error path (at the next poll) without a request being made;
//   - redirects are followed only to http/https, at most MaxRedirects of them;
//   - TLS certificates and host names are verified;
//   - a body larger than MaxBodyBytes aborts the transfer with an error;
//   - no time-out unless HttpOptions::timeoutSeconds asks for one.
// A callback must not outlive what it captures: a component that may be destroyed before the
// answer cancels its request (or captures a Ref) — the persistent services need not.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace engine {

class HttpClient {
 public:
  static constexpr size_t MaxBodyBytes = 64 * 1024;  // bytes
  static constexpr long MaxRedirects = 5;

  HttpClient();
  ~HttpClient();  // cancels whatever is still running; no callback is called
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The client HttpSystem polls every frame.
  static HttpClient& Default();

  HttpRequestHandle Get(const std::string& url, std::function<void(const HttpResponse&)> onDone,
                        const HttpOptions& options = {});
  // Moves transfers on and calls the callbacks of finished requests. Never blocks. Returns the
  // number of callbacks it called.
  int Poll();
  // Requests started and not yet done.
  int pendingCount() const { return static_cast<int>(active_.size() + ended_.size()); }
  void CancelAll();

 private:
  friend class HttpRequest;
  static size_t WriteBody(char* data, size_t size, size_t count, void* request);
  // Shared by both backends (http_client_common.cpp).
  HttpRequestHandle Refuse(HttpRequestHandle r, std::string error);
  int Deliver();
  void Cancel(HttpRequest& r);
  void Finish(HttpRequest& r, int curlCode);  // the libcurl backend's
  void Detach(HttpRequest& r);                // each backend's own: releases its transfer handle

  void* multi_ = nullptr;                   // CURLM*
  std::vector<HttpRequestHandle> active_;   // transfers in curl
  std::vector<HttpRequestHandle> ended_;    // finished or refused, callback not yet called
  std::vector<HttpRequestHandle> calling_;  // reused each poll (no allocation when idle)
};

}  // namespace engine
