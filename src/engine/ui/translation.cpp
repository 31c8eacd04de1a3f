#include "engine/ui/translation.h"

#include <map>
#include <string>

namespace engine {

// With no catalogue installed the lookups hand back the English source. Those strings live in an
// intern table so the references stay valid for callers that keep them for a frame.
namespace {

const TranslationCatalogue* g_catalogue = nullptr;
unsigned g_generation = 0;

// Looked up by view first: a text already interned costs no allocation (the end screen's score
// rows ask every frame).
const std::string& Intern(std::string_view text) {
  static std::map<std::string, std::string, std::less<>> table;
  if (auto it = table.find(text); it != table.end()) return it->second;
  auto [it, inserted] = table.try_emplace(std::string(text));
  if (inserted) it->second = it->first;
  return it->second;
}

}  // namespace

void SetTranslationCatalogue(const TranslationCatalogue* catalogue) {
  g_catalogue = catalogue;
  ++g_generation;
}

unsigned TranslationGeneration() { return g_generation; }

const std::string& CurrentLanguage() {
  static const std::string kEnglish = "en";
  return g_catalogue ? g_catalogue->Language() : kEnglish;
}

const std::string& Tr(std::string_view msgid) {
  if (g_catalogue) {
    if (const std::string* found = g_catalogue->Find(msgid)) return *found;
  }
  return Intern(msgid);
}

const std::string& TrN(std::string_view singular, std::string_view plural, long long n) {
  if (g_catalogue) {
    if (const std::string* found = g_catalogue->FindPlural(singular, n)) return *found;
  }
  return Intern(n == 1 ? singular : plural);
}

const std::string& TrC(std::string_view context, std::string_view msgid) {
  if (g_catalogue) {
    // One key buffer, reused (lookups are main-thread only): no allocation once it is long enough.
    static std::string key;
    key.assign(context);
    key += '\x04';
    key += msgid;
    if (const std::string* found = g_catalogue->Find(key)) return *found;
  }
  return Intern(msgid);
}

std::string Format(std::string_view text, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      size_t close = text.find('}', i + 1);
      if (close != std::string_view::npos) {
        std::string_view name = text.substr(i + 1, close - i - 1);
        const FormatArg* hit = nullptr;
        for (const FormatArg& arg : args) {
          if (arg.first == name) hit = &arg;
        }
        if (hit) {
          out += hit->second;
          i = close + 1;
          continue;
        }
      }
    }
    out += text[i];
    ++i;
  }
  return out;
}

}  // namespace engine
