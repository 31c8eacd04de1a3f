#include "engine/platform/debug_export.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace engine {
namespace {
std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}
}  // namespace

void SetReplayExport(std::function<std::string()> source) { Source() = std::move(source); }
std::string ReplayExportText() { return Source() ? Source()() : std::string(); }

}  // namespace engine

// Called by the page's tripileReplay() (pre.js): the text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tripile_replay_text() {
  static std::string text;
  text = engine::ReplayExportText();
  return text.c_str();
}
