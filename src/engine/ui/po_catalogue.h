#pragma once
// A translation catalogue read from a gettext .po file, the format translators' tools edit.
//
// Read: comments (a "#, fuzzy" entry is a draft and is left out, as gettext does), msgctxt,
// msgid, msgid_plural, msgstr and msgstr[N], strings continued over several quoted lines, the
// escapes \n \t \r \" \\. The header entry (msgid "") gives "Plural-Forms: nplurals=N;
// plural=EXPR;", a C expression in n that PluralRule evaluates; without one the English rule
// (n != 1, two forms) holds.
//
// Depends on nothing but the standard library. Parse never throws: a malformed file gives no
// catalogue and an error naming the line.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/translation.h"

namespace engine {

// A Plural-Forms expression, parsed once: which form a count takes.
class PluralRule {
 public:
  // Null, with `error` set, when `expression` is not a C expression of n.
  static std::optional<PluralRule> Parse(std::string_view expression, std::string* error);
  static constexpr size_t kMaxLength = 1000;  // characters
  // The English rule.
  PluralRule();
  unsigned long long Evaluate(unsigned long long n) const;

  struct Node;

 private:
  std::shared_ptr<const Node> root_;
};

class PoCatalogue : public TranslationCatalogue {
 public:
  struct Entry {
    std::string context;  // empty: none
    std::string msgid;
    std::string msgidPlural;  // empty: not a plural entry
    std::vector<std::string> msgstr;
    int line = 0;  // where the entry starts, for messages about it
  };

  static std::optional<PoCatalogue> Parse(std::string_view text, std::string language,
                                          std::string* error);

  const std::string* Find(std::string_view key) const override;
  const std::string* FindPlural(std::string_view singular, long long n) const override;
  const std::string& Language() const override { return language_; }

  // Every entry but the header, in file order.
  const std::vector<Entry>& entries() const { return entries_; }
  int pluralCount() const { return pluralCount_; }
  // Which form `n` takes, clamped to the forms the file declares.
  size_t PluralIndex(long long n) const;
  // The key an entry is found by: "context\x04msgid", or the msgid alone.
  static std::string KeyOf(std::string_view context, std::string_view msgid);

 private:
  std::string language_;
  std::vector<Entry> entries_;
  std::map<std::string, size_t, std::less<>> index_;  // key -> entry
  PluralRule plural_;
  int pluralCount_ = 2;
};

}  // namespace engine
