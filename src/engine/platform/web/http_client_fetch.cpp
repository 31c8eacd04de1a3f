// HttpClient in the browser: GET through the page's fetch API, polled once a frame like the
// libcurl backend (desktop/http_client_curl.cpp), with the same safe form where the browser
// leaves it to us:
//   - only absolute http:// and https:// addresses are fetched; anything else ends on the error
//     path at the next poll without a request;
//   - a body larger than MaxBodyBytes stops the transfer with an error (read in chunks, so a
//     huge answer is never held whole);
//   - HttpOptions::timeoutSeconds aborts the fetch when it runs out.
// The browser itself verifies certificates and follows redirects (its own limit, http/https
// only); it also applies CORS: an answer the page may not read, like a network failure, is one
// opaque "Failed to fetch" error, reported as such.
#include <emscripten.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

#include "engine/net/http_client.h"

namespace engine {
namespace {

// The fetch's number rides in HttpRequest::easy_ (the backend's transfer handle).
void* AsHandle(int id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int AsId(void* handle) { return static_cast<int>(reinterpret_cast<intptr_t>(handle)); }

// Starts fetch number `id`. Its outcome waits in Module.tripileFetches until taken.
// clang-format off
EM_JS(void, tripile_fetch_start, (int id, const char* urlPtr, int timeoutMs, int maxBytes), {
  var all = Module['tripileFetches'] || (Module['tripileFetches'] = {});
  var url = UTF8ToString(urlPtr);
  var ctrl = new AbortController();
  var f = {ctrl: ctrl, done: false, status: 0, statusText: "", error: "", body: null, timedOut: false, cancelled: false};
  all[id] = f;
  var timer = timeoutMs > 0 ? setTimeout(function() { f.timedOut = true; ctrl.abort(); }, timeoutMs) : 0;
  function end(error) {
    if (timer) clearTimeout(timer);
    f.error = error;
    f.done = true;
  }
  fetch(url, {method: 'GET', redirect: 'follow', credentials: 'omit', cache: 'no-store', signal: ctrl.signal})
    .then(function(resp) {
      f.status = resp.status;
      f.statusText = resp.statusText || "";
      var reader = resp.body ? resp.body.getReader() : null;
      var chunks = [];
      var size = 0;
      if (!reader) { f.body = new Uint8Array(0); end(""); return; }
      function pump() {
        return reader.read().then(function(r) {
          if (r.done) {
            var body = new Uint8Array(size);
            var at = 0;
            chunks.forEach(function(c) { body.set(c, at); at += c.length; });
            f.body = body;
            end("");
            return;
          }
          size += r.value.length;
          if (size > maxBytes) {
            ctrl.abort();
            end('too-large');
            return;
          }
          chunks.push(r.value);
          return pump();
        });
      }
      return pump();
    })
    .catch(function(e) {
      if (f.done) return;
      end(f.timedOut ? 'timeout ' + timeoutMs : f.cancelled ? 'cancelled' : (e && e.message ? e.message : String(e)));
    });
});
// clang-format on

// clang-format off
EM_JS(int, tripile_fetch_done, (int id), {
  var f = (Module['tripileFetches'] || {})[id];
  return f && f.done ? 1 : 0;
});
// clang-format on

// Fills the outcome of a finished fetch and forgets it. The strings are malloc'd (freed here).
// clang-format off
EM_JS(void, tripile_fetch_take, (int id, int* status, char** statusText, char** error, char** body, int* bodySize), {
  var all = Module['tripileFetches'];
  var f = all[id];
  delete all[id];
  HEAP32[status >> 2] = f.status;
  HEAP32[statusText >> 2] = stringToNewUTF8(f.statusText);
  HEAP32[error >> 2] = stringToNewUTF8(f.error);
  var n = f.body ? f.body.length : 0;
  var p = _malloc(n + 1);
  if (n) HEAPU8.set(f.body, p);
  HEAPU32[body >> 2] = p;
  HEAP32[bodySize >> 2] = n;
});
// clang-format on

// clang-format off
EM_JS(void, tripile_fetch_cancel, (int id), {
  var all = Module['tripileFetches'] || {};
  var f = all[id];
  if (!f) return;
  f.cancelled = true;
  f.ctrl.abort();
  delete all[id];
});
// clang-format on

// Absolute http(s) addresses only, with a host; the browser's own parser decides the rest.
// clang-format off
EM_JS(int, tripile_url_ok, (const char* urlPtr), {
  try {
    var u = new URL(UTF8ToString(urlPtr));
    return u.hostname ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on

std::string Scheme(const std::string& url) {
  const size_t colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string s = url.substr(0, colon);
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool CheckUrl(const std::string& url, std::string& error) {
  if (url.find('\0') != std::string::npos) {
    error = fmt::format("Malformed address \"{}\": it holds a NUL byte", url);
    return false;
  }
  const std::string scheme = Scheme(url);
  if (scheme.empty()) {
    error = fmt::format("Malformed address \"{}\": no scheme", url);
    return false;
  }
  if (scheme != "http" && scheme != "https") {
    error =
        fmt::format("Refused to fetch {}: only http:// and https:// addresses are fetched", url);
    return false;
  }
  if (!tripile_url_ok(url.c_str())) {
    error = fmt::format("Malformed address \"{}\"", url);
    return false;
  }
  return true;
}

int nextId = 1;

}  // namespace

HttpClient::HttpClient() = default;
HttpClient::~HttpClient() { CancelAll(); }

HttpRequestHandle HttpClient::Get(const std::string& url,
                                  std::function<void(const HttpResponse&)> onDone,
                                  const HttpOptions& options) {
  auto r = std::make_shared<HttpRequest>(HttpRequest::Token{}, url, std::move(onDone));
  r->client_ = this;
  std::string error;
  if (!CheckUrl(url, error)) return Refuse(r, std::move(error));
  const int id = nextId++;
  const int timeoutMs = options.timeoutSeconds > 0.0
                            ? std::max(1, static_cast<int>(options.timeoutSeconds * 1000.0))
                            : 0;
  tripile_fetch_start(id, url.c_str(), timeoutMs, static_cast<int>(MaxBodyBytes));
  r->easy_ = AsHandle(id);
  active_.push_back(r);
  return r;
}

int HttpClient::Poll() {
  if (active_.empty() && ended_.empty()) return 0;
  for (size_t i = 0; i < active_.size();) {
    HttpRequest& r = *active_[i];
    const int id = AsId(r.easy_);
    if (!tripile_fetch_done(id)) {
      ++i;
      continue;
    }
    int status = 0, size = 0;
    char *statusText = nullptr, *error = nullptr, *body = nullptr;
    tripile_fetch_take(id, &status, &statusText, &error, &body, &size);
    HttpResponse& out = r.result;
    out.status = status;
    const std::string err = error;
    if (err == "too-large") {
      out.error =
          fmt::format("The answer from {} is larger than {} bytes; the transfer was stopped",
                      r.url_, MaxBodyBytes);
    } else if (err.rfind("timeout ", 0) == 0) {
      out.status = 0;
      out.error = fmt::format("Cannot fetch {}: no answer within {:g} s", r.url_,
                              std::atoi(err.c_str() + 8) / 1000.0);
    } else if (!err.empty()) {
      out.status = 0;
      out.error = fmt::format(
          "Cannot fetch {}: {} (a network failure, or the server does not allow this page to read "
          "it: CORS)",
          r.url_, err);
    } else {
      out.body.assign(body, static_cast<size_t>(size));
      if (status < 200 || status > 299) {
        out.error = *statusText ? fmt::format("HTTP {} {}", status, statusText)
                                : fmt::format("HTTP error {}", status);
      } else {
        out.ok = true;
      }
    }
    std::free(statusText);
    std::free(error);
    std::free(body);
    r.easy_ = nullptr;
    ended_.push_back(std::move(active_[i]));
    active_.erase(active_.begin() + static_cast<long>(i));
  }
  return Deliver();
}

void HttpClient::Detach(HttpRequest& r) {
  if (r.easy_) tripile_fetch_cancel(AsId(r.easy_));
  r.easy_ = nullptr;
  r.client_ = nullptr;
}

}  // namespace engine
