/*
 * Cuts a language tag down to its primary subtag and looks that up in a fixed lower-case list.
 */
#include "engine/ui/text_direction.h"

#include <algorithm>
#include <array>

namespace engine {

bool IsRightToLeftLanguage(std::string_view tag) {
  static constexpr std::array<std::string_view, 8> kRightToLeft = {"ar", "dv", "fa", "he",
                                                                   "ps", "sd", "ug", "ur"};
  // Without a separator substr takes the whole tag, so "ar" and "ar_EG" both give "ar".
  const std::string_view language = tag.substr(0, tag.find_first_of("-_"));
  return std::find(kRightToLeft.begin(), kRightToLeft.end(), language) != kRightToLeft.end();
}

}  // namespace engine
