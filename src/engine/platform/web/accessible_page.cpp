// The browser's accessible layer: calls into window.tripileA11y (web/a11y.js), which keeps the
// live region and the controls in the page's DOM and queues the controls the player activates.
#include <emscripten.h>

#include <array>

#include "engine/platform/accessible_page.h"

namespace engine {
namespace {
// clang-format off
EM_JS(int, tripile_a11y_available, (), {
  return (typeof window !== 'undefined' && window.tripileA11y) ? 1 : 0;
});
EM_JS(void, tripile_a11y_publish, (const char* json, int length), {
  if (window.tripileA11y) window.tripileA11y.publish(UTF8ToString(json, length));
});
EM_JS(void, tripile_a11y_announce, (const char* text, int length), {
  if (window.tripileA11y) window.tripileA11y.announce(UTF8ToString(text, length));
});
EM_JS(int, tripile_a11y_take, (char* buffer, int capacity), {
  var id = window.tripileA11y ? window.tripileA11y.take() : null;
  if (id === null || id === undefined) return -1;
  return stringToUTF8(id, buffer, capacity);
});
// clang-format on
}  // namespace

bool AccessiblePage::Available() { return tripile_a11y_available() != 0; }

void AccessiblePage::PublishControls(std::string_view json) {
  tripile_a11y_publish(json.data(), static_cast<int>(json.size()));
}

void AccessiblePage::Announce(std::string_view text) {
  tripile_a11y_announce(text.data(), static_cast<int>(text.size()));
}

bool AccessiblePage::TakeActivation(std::string& id) {
  std::array<char, 256> buffer{};  // ids are short: "b:PlayPanel.OnClickHint", "p:12"
  const int n = tripile_a11y_take(buffer.data(), static_cast<int>(buffer.size()));
  if (n < 0) return false;
  id.assign(buffer.data(), static_cast<size_t>(n));
  return true;
}

}  // namespace engine
