// The browser's text scale: the root element's font size against the usual 16 px.
#include <emscripten.h>

#include "engine/platform/text_scale_preference.h"

namespace engine {
namespace {
// clang-format off
EM_JS(double, tripile_text_scale, (), {
  try {
    var px = parseFloat(getComputedStyle(document.documentElement).fontSize);
    return px > 0 ? px / 16 : 1;
  } catch (e) {
    return 1;
  }
});
// clang-format on
}  // namespace

float SystemTextScale() { return static_cast<float>(tripile_text_scale()); }

}  // namespace engine
