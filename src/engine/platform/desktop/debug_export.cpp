/*
 * Keeps one replaceable text source and runs it afresh on each request, so the text is current.
 */
#include "engine/platform/debug_export.h"

#include <utility>

namespace engine {
namespace {
// Built on first use, so a call during static initialisation finds it ready.
std::function<std::string()>& Source() {
  static std::function<std::string()> source;
  return source;
}
}  // namespace

void SetReplayExport(std::function<std::string()> source) { Source() = std::move(source); }
std::string ReplayExportText() { return Source() ? Source()() : std::string(); }

}  // namespace engine
