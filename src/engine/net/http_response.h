#pragma once
// What one HTTP GET ended with, and the per-request choices. Plain records.

#include <string>

namespace engine {

struct HttpResponse {
  bool ok = false;    // a 2xx answer whose body arrived whole
  long status = 0;    // the final HTTP status; 0 when no answer came (refused, connection error)
  std::string body;   // the body as received (also kept for error statuses), at most 64 KiB
  std::string error;  // empty when ok; otherwise what went wrong, e.g. "HTTP/1.1 404 Not Found"
};

struct HttpOptions {
  // Seconds the whole transfer may take, 0 for no limit (the default: the caller bounds its
  // own wait). Typical: 3 to 10.
  double timeoutSeconds = 0.0;
};

}  // namespace engine
