// The browser's preferred languages: navigator.languages (or navigator.language).
#include "engine/platform/languages.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>

namespace engine {
namespace {

// The tags separated by commas (a tag never holds one).
// clang-format off
EM_JS(char*, tripile_languages, (), {
  var list = [];
  if (typeof navigator !== 'undefined') {
    list = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ""];
  }
  return stringToNewUTF8(Array.prototype.join.call(list, ','));
});
// clang-format on

}  // namespace

std::vector<std::string> PreferredLanguages() {
  char* joined = tripile_languages();
  const std::string all = joined ? joined : "";
  std::free(joined);
  std::vector<std::string> tags;
  for (size_t start = 0; start <= all.size();) {
    const size_t end = std::min(all.find(',', start), all.size());
    tags.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return TidyLanguageTags(tags);
}

}  // namespace engine
