/*
 * Passes the address to JavaScript, which decodes it during the call, so the pointer need not
 * outlive it.
 */
#include "engine/platform/web/open_url.h"

#include <emscripten.h>

namespace engine::web {
namespace {

EM_JS(void, tripile_open_in_new_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});

}  // namespace

void OpenInNewTab(const std::string& url) { tripile_open_in_new_tab(url.c_str()); }

}  // namespace engine::web
