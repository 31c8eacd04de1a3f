#include "engine/ui/po_catalogue.h"

#include <cctype>
#include <cstdlib>

namespace engine {

// ---- plural rule: a small recursive-descent parser over the C operators gettext allows

struct PluralRule::Node {
  enum class Op { Number, N, Not, Binary, Choice } op = Op::Number;
  std::string binary;  // "||", "==", "%", ...
  unsigned long long value = 0;
  std::shared_ptr<const Node> a, b, c;
};

namespace {

using NodePtr = std::shared_ptr<const PluralRule::Node>;
using Op = PluralRule::Node::Op;

class RuleParser {
 public:
  explicit RuleParser(std::string_view text) : text_(text) {}

  NodePtr ParseAll(std::string* error) {
    NodePtr root = Choice();
    Skip();
    if (root && pos_ != text_.size()) Fail("unexpected '" + std::string(1, text_[pos_]) + "'");
    if (!error_.empty()) {
      if (error) *error = error_;
      return nullptr;
    }
    return root;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool Eat(std::string_view token) {
    Skip();
    if (text_.substr(pos_, token.size()) != token) return false;
    // "<" must not take the first half of "<=", nor "!" of "!=", nor "=" ever alone.
    if (token.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
        (token == "<" || token == ">" || token == "!"))
      return false;
    pos_ += token.size();
    return true;
  }
  void Fail(const std::string& why) {
    if (error_.empty()) error_ = why + " at column " + std::to_string(pos_ + 1);
  }
  static NodePtr Binary(std::string op, NodePtr a, NodePtr b) {
    if (!a || !b) return nullptr;
    auto node = std::make_shared<PluralRule::Node>();
    node->op = Op::Binary;
    node->binary = std::move(op);
    node->a = std::move(a);
    node->b = std::move(b);
    return node;
  }
  template <class Next>
  NodePtr Level(std::initializer_list<std::string_view> ops, Next next) {
    NodePtr left = (this->*next)();
    for (bool more = true; more && left;) {
      more = false;
      for (std::string_view op : ops) {
        if (Eat(op)) {
          left = Binary(std::string(op), left, (this->*next)());
          more = true;
          break;
        }
      }
    }
    return left;
  }
  // Nesting deeper than any language's rule is refused before it can exhaust the stack.
  static constexpr int kMaxDepth = 64;
  struct Deeper {
    explicit Deeper(RuleParser& p) : parser(p) { ++parser.depth_; }
    ~Deeper() { --parser.depth_; }
    Deeper(const Deeper&) = delete;
    Deeper& operator=(const Deeper&) = delete;
    RuleParser& parser;
  };

  NodePtr Choice() {
    Deeper deeper(*this);
    if (depth_ > kMaxDepth) {
      Fail("nested too deep");
      return nullptr;
    }
    NodePtr test = Or();
    if (!test || !Eat("?")) return test;
    NodePtr yes = Choice();
    if (!Eat(":")) {
      Fail("'?' without ':'");
      return nullptr;
    }
    NodePtr no = Choice();
    if (!yes || !no) return nullptr;
    auto node = std::make_shared<PluralRule::Node>();
    node->op = Op::Choice;
    node->a = test;
    node->b = yes;
    node->c = no;
    return node;
  }
  NodePtr Or() { return Level({"||"}, &RuleParser::And); }
  NodePtr And() { return Level({"&&"}, &RuleParser::Equality); }
  NodePtr Equality() { return Level({"==", "!="}, &RuleParser::Relation); }
  NodePtr Relation() { return Level({"<=", ">=", "<", ">"}, &RuleParser::Sum); }
  NodePtr Sum() { return Level({"+", "-"}, &RuleParser::Product); }
  NodePtr Product() { return Level({"*", "/", "%"}, &RuleParser::Unary); }
  NodePtr Unary() {
    Deeper deeper(*this);
    if (depth_ > kMaxDepth) {
      Fail("nested too deep");
      return nullptr;
    }
    if (Eat("!")) {
      NodePtr inner = Unary();
      if (!inner) return nullptr;
      auto node = std::make_shared<PluralRule::Node>();
      node->op = Op::Not;
      node->a = inner;
      return node;
    }
    return Primary();
  }
  NodePtr Primary() {
    Skip();
    if (Eat("(")) {
      NodePtr inner = Choice();
      if (inner && !Eat(")")) {
        Fail("'(' without ')'");
        return nullptr;
      }
      return inner;
    }
    auto node = std::make_shared<PluralRule::Node>();
    if (pos_ < text_.size() && text_[pos_] == 'n') {
      ++pos_;
      node->op = Op::N;
      return node;
    }
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
        node->value = node->value * 10 + static_cast<unsigned>(text_[pos_++] - '0');
      return node;
    }
    Fail(pos_ < text_.size() ? "unexpected '" + std::string(1, text_[pos_]) + "'"
                             : "expression ends early");
    return nullptr;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

unsigned long long Eval(const PluralRule::Node& node, unsigned long long n) {
  switch (node.op) {
    case Op::Number: return node.value;
    case Op::N: return n;
    case Op::Not: return Eval(*node.a, n) == 0 ? 1 : 0;
    case Op::Choice: return Eval(*node.a, n) != 0 ? Eval(*node.b, n) : Eval(*node.c, n);
    case Op::Binary: break;
  }
  const std::string& op = node.binary;
  const unsigned long long a = Eval(*node.a, n);
  if (op == "||") return (a != 0 || Eval(*node.b, n) != 0) ? 1 : 0;
  if (op == "&&") return (a != 0 && Eval(*node.b, n) != 0) ? 1 : 0;
  const unsigned long long b = Eval(*node.b, n);
  if (op == "==") return a == b ? 1 : 0;
  if (op == "!=") return a != b ? 1 : 0;
  if (op == "<") return a < b ? 1 : 0;
  if (op == ">") return a > b ? 1 : 0;
  if (op == "<=") return a <= b ? 1 : 0;
  if (op == ">=") return a >= b ? 1 : 0;
  if (op == "+") return a + b;
  if (op == "-") return a - b;
  if (op == "*") return a * b;
  // A rule that divides by zero is the translator's slip; form 0 is a safe answer.
  if (op == "/") return b == 0 ? 0 : a / b;
  return b == 0 ? 0 : a % b;
}

}  // namespace

PluralRule::PluralRule() {
  std::string ignored;
  root_ = RuleParser("n != 1").ParseAll(&ignored);
}

std::optional<PluralRule> PluralRule::Parse(std::string_view expression, std::string* error) {
  // The longest rule gettext knows is about 120 characters; a longer one is not a rule, and a
  // long chain ("n+n+...") would make a tree too deep to walk.
  if (expression.size() > kMaxLength) {
    if (error) *error = "longer than " + std::to_string(kMaxLength) + " characters";
    return std::nullopt;
  }
  NodePtr root = RuleParser(expression).ParseAll(error);
  if (!root) return std::nullopt;
  PluralRule rule;
  rule.root_ = std::move(root);
  return rule;
}

unsigned long long PluralRule::Evaluate(unsigned long long n) const { return Eval(*root_, n); }

// ---- the .po file

namespace {

// The quoted string at the start of `rest` with its escapes undone; false when malformed.
bool Unquote(std::string_view rest, std::string& out, std::string& why) {
  size_t i = 0;
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) ++i;
  if (i >= rest.size() || rest[i] != '"') {
    why = "a quoted string was expected";
    return false;
  }
  for (++i; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '"') {
      for (++i; i < rest.size(); ++i) {
        if (rest[i] != ' ' && rest[i] != '\t' && rest[i] != '\r') {
          why = "text after the closing quote";
          return false;
        }
      }
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= rest.size()) break;
    switch (rest[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      default: why = std::string("unknown escape \\") + rest[i]; return false;
    }
  }
  why = "the string is not closed";
  return false;
}

// The value of "Name: value" in a header, or empty.
std::string HeaderField(const std::string& header, std::string_view name) {
  size_t start = 0;
  while (start < header.size()) {
    size_t end = header.find('\n', start);
    if (end == std::string::npos) end = header.size();
    std::string_view line(header.data() + start, end - start);
    if (line.size() > name.size() && line.substr(0, name.size()) == name &&
        line[name.size()] == ':')
      return std::string(line.substr(name.size() + 1));
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string PoCatalogue::KeyOf(std::string_view context, std::string_view msgid) {
  if (context.empty()) return std::string(msgid);
  std::string key(context);
  key += '\x04';
  key += msgid;
  return key;
}

std::optional<PoCatalogue> PoCatalogue::Parse(std::string_view text, std::string language,
                                              std::string* error) {
  PoCatalogue cat;
  cat.language_ = std::move(language);
  std::string header;
  bool haveHeader = false;

  Entry entry;
  bool fuzzy = false, pendingFuzzy = false, started = false;
  std::string* target = nullptr;  // the string a continuation line extends
  enum class Seen { None, Context, Id, Plural, Str } seen = Seen::None;
  std::string why;
  int lineNo = 0;

  auto fail = [&](const std::string& message) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + message;
    return std::nullopt;
  };
  // Files the finished entry; false (with `why`) when it is incomplete or repeated.
  auto finish = [&]() -> bool {
    if (!started) return true;
    if (entry.msgstr.empty()) {
      why = "msgid \"" + entry.msgid + "\" has no msgstr";
      return false;
    }
    if (entry.msgid.empty() && entry.context.empty()) {
      header = entry.msgstr[0];
      haveHeader = true;
    } else if (!fuzzy) {
      std::string key = KeyOf(entry.context, entry.msgid);
      if (cat.index_.count(key)) {
        why = "msgid \"" + entry.msgid + "\" appears twice (first on line " +
              std::to_string(cat.entries_[cat.index_[key]].line) + ")";
        return false;
      }
      cat.index_.emplace(std::move(key), cat.entries_.size());
      cat.entries_.push_back(std::move(entry));
    }
    entry = Entry{};
    started = false;
    fuzzy = false;
    target = nullptr;
    seen = Seen::None;
    return true;
  };

  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.empty()) {
      target = nullptr;
      if (end == text.size()) break;
      continue;
    }
    if (line[0] == '#') {
      if (line.substr(0, 2) == "#," && line.find("fuzzy") != std::string_view::npos)
        pendingFuzzy = true;
      continue;
    }
    if (line[0] == '"') {
      if (!target) return fail("a continuation line belongs to no keyword");
      if (!Unquote(line, *target, why)) return fail(why);
      continue;
    }
    const size_t space = line.find_first_of(" \t");
    const std::string_view keyword = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    // A msgctxt, or a msgid not after a msgctxt, opens a new entry.
    if (keyword == "msgctxt" || (keyword == "msgid" && seen != Seen::Context)) {
      if (!finish()) return fail(why);
      started = true;
      entry.line = lineNo;
      fuzzy = pendingFuzzy;
      pendingFuzzy = false;
    }
    if (keyword == "msgctxt") {
      target = &entry.context;
      seen = Seen::Context;
    } else if (keyword == "msgid") {
      target = &entry.msgid;
      seen = Seen::Id;
    } else if (keyword == "msgid_plural") {
      if (seen != Seen::Id) return fail("msgid_plural without a msgid before it");
      target = &entry.msgidPlural;
      seen = Seen::Plural;
    } else if (keyword == "msgstr" || keyword.substr(0, 7) == "msgstr[") {
      if (seen == Seen::None || seen == Seen::Context) return fail("msgstr without a msgid");
      size_t index = 0;
      if (keyword != "msgstr") {
        if (entry.msgidPlural.empty()) return fail("msgstr[N] in an entry with no msgid_plural");
        const std::string digits(keyword.substr(7, keyword.size() - 8));
        if (keyword.back() != ']' || digits.empty() ||
            digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 3)
          return fail("malformed " + std::string(keyword));
        index = std::stoul(digits);
        if (index != entry.msgstr.size()) return fail(std::string(keyword) + " out of order");
      } else if (!entry.msgidPlural.empty()) {
        return fail("a plural entry needs msgstr[0], msgstr[1], ...");
      }
      entry.msgstr.emplace_back();
      target = &entry.msgstr.back();
      seen = Seen::Str;
    } else {
      return fail("unknown keyword \"" + std::string(keyword) + "\"");
    }
    if (!Unquote(rest, *target, why)) return fail(why);
    if (end == text.size()) break;
  }
  if (!finish()) return fail(why);

  if (haveHeader) {
    const std::string forms = HeaderField(header, "Plural-Forms");
    if (!forms.empty()) {
      const size_t np = forms.find("nplurals=");
      const size_t pl = forms.find("plural=", np == std::string::npos ? 0 : np + 9);
      if (np == std::string::npos || pl == std::string::npos) {
        if (error) *error = "Plural-Forms needs nplurals= and plural=";
        return std::nullopt;
      }
      cat.pluralCount_ = std::atoi(forms.c_str() + np + 9);
      if (cat.pluralCount_ < 1 || cat.pluralCount_ > 6) {
        if (error) *error = "Plural-Forms: nplurals must be 1 to 6";
        return std::nullopt;
      }
      std::string expr = forms.substr(pl + 7);
      if (const size_t semi = expr.find(';'); semi != std::string::npos) expr.resize(semi);
      std::string ruleError;
      std::optional<PluralRule> rule = PluralRule::Parse(expr, &ruleError);
      if (!rule) {
        if (error) *error = "Plural-Forms: " + ruleError;
        return std::nullopt;
      }
      cat.plural_ = std::move(*rule);
    }
  }
  for (const Entry& e : cat.entries_) {
    if (!e.msgidPlural.empty() && e.msgstr.size() != static_cast<size_t>(cat.pluralCount_)) {
      if (error)
        *error = "line " + std::to_string(e.line) + ": msgid \"" + e.msgid + "\" has " +
                 std::to_string(e.msgstr.size()) + " forms, the language has " +
                 std::to_string(cat.pluralCount_);
      return std::nullopt;
    }
  }
  return cat;
}

size_t PoCatalogue::PluralIndex(long long n) const {
  const unsigned long long magnitude =
      n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  const unsigned long long index = plural_.Evaluate(magnitude);
  return index < static_cast<unsigned long long>(pluralCount_) ? static_cast<size_t>(index) : 0;
}

const std::string* PoCatalogue::Find(std::string_view key) const {
  auto it = index_.find(key);
  if (it == index_.end()) return nullptr;
  const std::string& text = entries_[it->second].msgstr[0];
  return text.empty() ? nullptr : &text;
}

const std::string* PoCatalogue::FindPlural(std::string_view singular, long long n) const {
  auto it = index_.find(singular);
  if (it == index_.end()) return nullptr;
  const Entry& e = entries_[it->second];
  if (e.msgidPlural.empty()) return nullptr;
  const std::string& text = e.msgstr[PluralIndex(n)];
  return text.empty() ? nullptr : &text;
}

}  // namespace engine
