/*
 * Runs HTTP and HTTPS fetches through libcurl's multi interface. Get checks the address, sets up
 * an easy handle and puts the request in active_. Poll moves the data, which the callbacks write
 * straight into the request, then passes each ended transfer through Finish into ended_ before
 * calling Deliver. The easy handle holds raw pointers into its request, so the request must stay
 * alive until Detach frees that handle.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <mutex>

namespace engine {
namespace {

CURLM* Multi(void* m) { return static_cast<CURLM*>(m); }

// Parses the address the way curl will and accepts only http and https. Fills `normalized`
// with curl's own spelling of the address, or `error` with why it is refused.
bool CheckUrl(const std::string& url, std::string& normalized, std::string& error) {
  // curl takes a C string and would stop at the NUL, quietly fetching a shorter address than the
  // one given.
  if (url.find('\0') != std::string::npos) {
    error = fmt::format("Malformed address \"{}\": it holds a NUL byte", url);
    return false;
  }
  CURLU* u = curl_url();
  if (!u) {
    error = "Out of memory parsing the address";
    return false;
  }
  bool ok = false;
  char* scheme = nullptr;
  char* full = nullptr;
  // The flag lets schemes unknown to curl through the parser, so they reach the check below and
  // get its clearer refusal.
  const CURLUcode uc = curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME);
  if (uc != CURLUE_OK) {
    error = fmt::format("Malformed address \"{}\": {}", url, curl_url_strerror(uc));
  } else if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK || !scheme) {
    error = fmt::format("Malformed address \"{}\": no scheme", url);
  } else if (std::string_view(scheme) != "http" && std::string_view(scheme) != "https") {
    error =
        fmt::format("Refused to fetch {}: only http:// and https:// addresses are fetched", url);
  } else if (curl_url_get(u, CURLUPART_URL, &full, 0) != CURLUE_OK || !full) {
    error = fmt::format("Malformed address \"{}\"", url);
  } else {
    normalized = full;
    ok = true;
  }
  curl_free(scheme);
  curl_free(full);
  curl_url_cleanup(u);
  return ok;
}

// curl calls this for each header line, and the data has no terminating NUL. "HTTP/2 404 \r\n" is
// stored as "HTTP/2 404", which Finish uses as the error text.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  const size_t n = size * count;
  std::string_view line(data, n);
  if (line.rfind("HTTP/", 0) == 0) {  // a status line; after redirects the last one is the answer's
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
      line.remove_suffix(1);
    static_cast<std::string*>(user)->assign(line);
  }
  return n;
}

}  // namespace

size_t HttpClient::WriteBody(char* data, size_t size, size_t count, void* request) {
  auto& r = *static_cast<HttpRequest*>(request);
  const size_t n = size * count;
  if (r.result.body.size() + n > MaxBodyBytes) {
    // The flag tells Finish why the write failed; the curl code alone would not say that the size
    // was the cause. A body of exactly MaxBodyBytes is still accepted.
    r.bodyTooLarge_ = true;
    return 0;  // anything but n makes curl stop with CURLE_WRITE_ERROR
  }
  r.result.body.append(data, n);
  return n;
}

HttpClient::HttpClient() {
  // curl's global set-up is shared by all clients in the process, so it runs once however many are
  // made. A null multi_ is caught later, in Get.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
  // Easy handles have to leave the multi handle before it is cleaned up, so cancelling comes
  // first.
  CancelAll();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpRequestHandle HttpClient::Get(const std::string& url,
                                  std::function<void(const HttpResponse&)> onDone,
                                  const HttpOptions& options) {
  auto r = std::make_shared<HttpRequest>(HttpRequest::Token{}, url, std::move(onDone));
  r->client_ = this;
  std::string normalized, error;
  if (!CheckUrl(url, normalized, error)) return Refuse(r, std::move(error));
  CURL* e = curl_easy_init();
  if (!multi_ || !e) {
    if (e) curl_easy_cleanup(e);
    return Refuse(r,
                  fmt::format("Cannot start a request for {}: libcurl could not be set up", url));
  }

  curl_easy_setopt(e, CURLOPT_URL, normalized.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // Keeps curl from using signals for its timeouts, which would be unsafe with several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, MaxRedirects);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  // Stops an answer whose declared length is too large; WriteBody counts the bytes of one that
  // declares none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodyBytes));
  // Zero or less sets no time limit. A tiny limit such as 0.0004 s truncates to 0 ms, which curl
  // reads as no limit, so it is raised to 1.
  if (options.timeoutSeconds > 0.0)
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS,
                     std::max(1L, static_cast<long>(options.timeoutSeconds * 1000.0)));
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, r->curlError_.data());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &r->statusLine_);
  // Poll gets this pointer back from curl and uses it to find the owning entry in active_.
  curl_easy_setopt(e, CURLOPT_PRIVATE, r.get());

  if (const CURLMcode mc = curl_multi_add_handle(Multi(multi_), e); mc != CURLM_OK) {
    curl_easy_cleanup(e);
    return Refuse(r,
                  fmt::format("Cannot start a request for {}: {}", url, curl_multi_strerror(mc)));
  }
  // Set only once the multi handle has accepted the transfer; on the failure path above the easy
  // handle is freed on the spot.
  r->easy_ = e;
  active_.push_back(r);
  return r;
}

// Does not wait for the network: it advances what is ready and returns Deliver's result. ended_ is
// checked as well because a request may await delivery while no transfer runs.
int HttpClient::Poll() {
  if (active_.empty() && ended_.empty()) return 0;
  if (!active_.empty()) {
    int running = 0;
    curl_multi_perform(Multi(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      HttpRequest* raw = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&raw));
      // Copied now because the message is no longer valid once Finish removes the easy handle.
      const CURLcode code = msg->data.result;
      auto it =
          std::find_if(active_.begin(), active_.end(), [&](auto& h) { return h.get() == raw; });
      if (it == active_.end()) continue;
      // Takes over the reference before the erase, so the request outlives its place in the list.
      HttpRequestHandle r = std::move(*it);
      active_.erase(it);
      Finish(*r, code);
      ended_.push_back(std::move(r));
    }
  }
  return Deliver();
}

// Turns curl's result and the HTTP status into ok or an error text, then frees the handle. The
// size test comes first because an oversized body also shows up as a curl write error. Statuses
// 200 to 299 succeed; a 404 is an error but keeps its body.
void HttpClient::Finish(HttpRequest& r, int curlCode) {
  CURL* e = static_cast<CURL*>(r.easy_);
  HttpResponse& out = r.result;
  // Must be read before Detach, which frees the easy handle.
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &out.status);
  const auto code = static_cast<CURLcode>(curlCode);
  if (r.bodyTooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
    out.body.clear();
    out.error = fmt::format("The answer from {} is larger than {} bytes; the transfer was stopped",
                            r.url_, MaxBodyBytes);
  } else if (code != CURLE_OK) {
    const std::string detail(r.curlError_.data());
    out.error = fmt::format("Cannot fetch {}: {}", r.url_, curl_easy_strerror(code));
    if (!detail.empty()) out.error += " (" + detail + ")";
  } else if (out.status < 200 || out.status > 299) {
    out.error = r.statusLine_.empty() ? fmt::format("HTTP error {}", out.status) : r.statusLine_;
  } else {
    out.ok = true;
  }
  Detach(r);
}

// Removes the handle from the multi before cleaning it up, the order curl requires. The cleared
// pointer makes a second call harmless.
void HttpClient::Detach(HttpRequest& r) {
  if (CURL* e = static_cast<CURL*>(r.easy_)) {
    curl_multi_remove_handle(Multi(multi_), e);
    curl_easy_cleanup(e);
  }
  r.easy_ = nullptr;
  r.client_ = nullptr;
}

}  // namespace engine
