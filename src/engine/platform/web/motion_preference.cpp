// The browser's wish for less motion: the prefers-reduced-motion media query.
#include <emscripten.h>

#include "engine/platform/motion_preference.h"

namespace engine {
namespace {
// clang-format off
EM_JS(int, tripile_prefers_reduced_motion, (), {
  try {
    return (typeof matchMedia === 'function' &&
            matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
  } catch (e) {
    return 0;
  }
});
// clang-format on
}  // namespace

bool SystemPrefersReducedMotion() { return tripile_prefers_reduced_motion() != 0; }

}  // namespace engine
