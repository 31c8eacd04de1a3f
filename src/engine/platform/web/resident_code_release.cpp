// A page's code is the browser's to keep: nothing to give back.
#include "engine/platform/resident_code.h"

namespace engine {

size_t ResidentCode::Release(std::string_view) { return 0; }

}  // namespace engine
