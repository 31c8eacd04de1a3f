// What both HttpClient backends share (libcurl on the desktop,
// src/engine/platform/desktop/http_client_curl.cpp; the browser's fetch,
// src/engine/platform/web/http_client_fetch.cpp): the request lists, a refused request answered
// at the next poll, cancelling, and calling the callbacks of the requests that ended. A backend
// starts its transfers, moves them from active_ to ended_ as they finish, and releases its own
// handle in Detach.
#include <algorithm>

#include "engine/net/http_client.h"

namespace engine {

void HttpRequest::Cancel() {
  if (done_) return;
  if (client_) client_->Cancel(*this);
  cancelled_ = true;
  done_ = true;
  onDone_ = nullptr;
  result = HttpResponse{};
  result.error = "Cancelled";
}

HttpClient& HttpClient::Default() {
  static HttpClient client;
  return client;
}

HttpRequestHandle HttpClient::Refuse(HttpRequestHandle r, std::string error) {
  r->result.error = std::move(error);
  ended_.push_back(r);  // answered at the next poll, like every other outcome
  return r;
}

int HttpClient::Deliver() {
  // Callbacks may start or cancel requests: deliver from a separate list.
  calling_.swap(ended_);
  int called = 0;
  for (auto& r : calling_) {
    if (r->cancelled_) continue;
    r->client_ = nullptr;
    r->done_ = true;
    if (auto cb = std::move(r->onDone_)) {
      r->onDone_ = nullptr;
      cb(r->result);
      ++called;
    }
  }
  calling_.clear();
  return called;
}

void HttpClient::Cancel(HttpRequest& r) {
  Detach(r);
  auto drop = [&](std::vector<HttpRequestHandle>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& h) { return h.get() == &r; }),
               list.end());
  };
  drop(active_);
  drop(ended_);  // calling_ is left alone: Deliver skips cancelled requests
}

void HttpClient::CancelAll() {
  // Copies, since Cancel edits the lists.
  for (const auto& list : {active_, ended_})
    for (auto& r : list) r->Cancel();
  active_.clear();
  ended_.clear();
}

}  // namespace engine
