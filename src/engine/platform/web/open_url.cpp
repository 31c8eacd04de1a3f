// Opening addresses in the browser: window.open in a new tab; shipped pages beside the game's.
#include "engine/platform/open_url.h"

#include <emscripten.h>

namespace engine {
namespace {

// clang-format off
EM_JS(void, tripile_open_in_new_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});
// clang-format on

}  // namespace

bool OpenUrlWithSystem(const std::string& url) {
  tripile_open_in_new_tab(url.c_str());
  return true;
}

std::string ShippedPageUrl(const std::string&, const std::string& relativePath) {
  return relativePath;
}

}  // namespace engine
