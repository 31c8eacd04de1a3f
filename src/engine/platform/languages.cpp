/*
 * Normalises language tags so that different spellings of the same one compare equal.
 * TidyLanguageTags passes each through Tidy, drops refusals and repeats, and keeps the order of
 * preference.
 */
#include "engine/platform/languages.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

// True for an empty string, so callers check the length themselves.
bool Letters(const std::string& s, bool digitsToo) {
  return std::all_of(s.begin(), s.end(), [digitsToo](unsigned char c) {
    return std::isalpha(c) || (digitsToo && std::isdigit(c));
  });
}

// One tag tidied, or empty when it names no language.
std::string Tidy(const std::string& raw) {
  std::string out;
  size_t start = 0;
  // The <= makes a trailing separator yield one last empty part, so "en-" is refused. "pt_br"
  // becomes "pt-BR", while "en_US.UTF-8" is refused for its dot.
  for (int index = 0; start <= raw.size(); ++index) {
    size_t end = raw.find_first_of("-_", start);
    if (end == std::string::npos) end = raw.size();
    std::string part = raw.substr(start, end - start);
    start = end + 1;
    const bool language = index == 0;
    if (language ? part.size() < 2 || part.size() > 3 || !Letters(part, false)
                 : part.empty() || part.size() > 8 || !Letters(part, true))
      return {};
    for (char& c : part) {
      const auto u = static_cast<unsigned char>(c);
      c = static_cast<char>(language ? std::tolower(u) : part.size() == 2 ? std::toupper(u) : c);
    }
    if (!language) out += '-';
    out += part;
  }
  return out;
}

}  // namespace

std::vector<std::string> TidyLanguageTags(const std::vector<std::string>& tags) {
  std::vector<std::string> out;
  for (const std::string& raw : tags) {
    std::string tag = Tidy(raw);
    // Compared after tidying, so "en_us" and "en-US" count as one.
    if (!tag.empty() && std::find(out.begin(), out.end(), tag) == out.end())
      out.push_back(std::move(tag));
  }
  if (out.empty()) out.push_back("en");
  return out;
}

}  // namespace engine
