/*
 * Compares the catalogue of each supported language with the template i18n/messages.pot and
 * returns one line per fault. For each template entry, Run looks for the translation and checks
 * its plural shape, that no form is empty, that the placeholders survive, and that some font can
 * draw its characters. The fonts are opened once and shared by all languages. A template that
 * cannot be read ends the check, whereas a bad language file only skips that language.
 */
#include "asset_check/translation_check.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "engine/ui/font_files.h"
#include "engine/ui/po_catalogue.h"
#include "player/language_utils.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are on every platform. Nullopt means that the file could not
// be opened; an empty file gives an empty string.
std::optional<std::string> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The "{name}" placeholders of a text.
std::set<std::string> Placeholders(const std::string& text) {
  // A set, so repeats collapse: "{n} of {n}" gives just {n}, and how often a placeholder occurs is
  // not compared. "{}" and "{a b}" are ordinary text. The search resumes one character after each
  // brace, so "{{n}}" first yields the rejected name "{n" and then finds {n}.
  std::set<std::string> out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
    const size_t close = text.find('}', open + 1);
    if (close == std::string::npos) break;
    const std::string name = text.substr(open + 1, close - open - 1);
    if (!name.empty() && std::all_of(name.begin(), name.end(),
                                     [](unsigned char c) { return std::isalnum(c) || c == '_'; }))
      out.insert("{" + name + "}");
  }
  return out;
}

// Decodes UTF-8; false on a malformed sequence.
bool Codepoints(const std::string& s, std::vector<uint32_t>& out) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The top bits of the first byte tell how many bytes follow: 110 one, 1110 two, 11110 three.
    // The value 9 marks a byte that cannot start a character, such as a stray continuation byte.
    const size_t extra = c < 0x80         ? 0
                         : (c >> 5) == 6  ? 1
                         : (c >> 4) == 14 ? 2
                         : (c >> 3) == 30 ? 3
                                          : 9;
    // The last byte needed, at i + extra, must lie inside the string. For a single byte the bound
    // is raised by one, so the test never rejects ASCII.
    if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    // The shift leaves just the payload bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or
    // three following bytes. For C3 A9 this gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) return false;
      cp = (cp << 6) | (cc & 0x3Fu);
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return true;
}

// The reverse of Codepoints, used to show a character in a fault line. U+00E9 becomes 0xC0 | 3 =
// C3 and 0x80 | 0x29 = A9.
std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// Owns the FreeType library and the faces opened from it. Copying is disabled because two owners
// would release the same handles twice.
struct Fonts {
  FT_Library ft = nullptr;
  std::vector<FT_Face> faces;
  std::string names;    // for the fault lines
  bool broken = false;  // a font would not open: every character would read as missing

  explicit Fonts(const fs::path& root) {
    if (FT_Init_FreeType(&ft) != 0) return;
    // The fonts the game's text layout falls back along, found where the game finds them
    // (<assets>/Fonts, then the generated script fonts' folder).
    std::vector<fs::path> files;
    for (const std::string& name : engine::FallbackFontNames(root.string())) {
      const std::string found = engine::FindFontFile(root.string(), name);
      // A font that was not found still gets a path, so that opening it fails below and sets
      // `broken` instead of the font being silently left out.
      files.push_back(found.empty() ? root / "Fonts" / name : fs::path(found));
    }
    for (const fs::path& f : files) {
      // A path that leaves the asset folder starts with ".." when made relative; such a font is
      // shown by its file name alone.
      const std::string rel = f.lexically_relative(root).generic_string().rfind("..", 0) == 0
                                  ? f.filename().string()
                                  : f.lexically_relative(root).generic_string();
      FT_Face face = nullptr;
      if (FT_New_Face(ft, f.string().c_str(), 0, &face) != 0) {
        // A missing or broken font has its own fault from the fonts' check.
        broken = true;
        continue;
      }
      faces.push_back(face);
      names += (names.empty() ? "" : ", ") + rel;
    }
  }
  ~Fonts() {
    // The faces are closed before the library they came from, since FT_Done_FreeType releases
    // whatever still belongs to it.
    for (FT_Face f : faces) FT_Done_Face(f);
    if (ft) FT_Done_FreeType(ft);
  }
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // One font having the character is enough, as text layout falls back from font to font. Glyph
  // index 0 is FreeType's answer for a character the font lacks.
  bool Has(uint32_t cp) const {
    return std::any_of(faces.begin(), faces.end(),
                       [cp](FT_Face f) { return FT_Get_Char_Index(f, cp) != 0; });
  }
};

// The views may point at temporaries in the caller's argument list; those live until the call is
// over, and the result is a copy.
std::string Cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// Keeps a fault short and on one line: an id of 50 bytes is shown as its first 37 and "...", and
// line breaks become spaces.
std::string Quoted(const std::string& msgid) {
  std::string shown = msgid.size() > 40 ? msgid.substr(0, 37) + "..." : msgid;
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  return "\"" + shown + "\"";
}

// The first character of `text` no font draws, as a fault's words; empty when all draw.
std::string MissingGlyph(const std::string& text, const Fonts& fonts) {
  std::vector<uint32_t> cps;
  // Comes before the test for broken fonts, because malformed text can be reported without any
  // font.
  if (!Codepoints(text, cps)) return "is not valid UTF-8";
  if (fonts.broken) return {};
  for (uint32_t cp : cps) {
    // Control characters such as a line break need no glyph. The first character that cannot be
    // drawn ends the search, so a text gives at most one such fault.
    if (cp < 0x20 || fonts.Has(cp)) continue;
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", cp);
    return std::string("has ") + code + " '" + Utf8(cp) + "' that no font has (" + fonts.names +
           ")";
  }
  return {};
}

}  // namespace

std::vector<std::string> TranslationCheck::Run(const fs::path& root) {
  std::vector<std::string> faults;
  const std::string potName = "i18n/messages.pot";
  const std::optional<std::string> potText = ReadFile(root / potName);
  if (!potText) return {potName + ": missing"};
  std::string error;
  const std::optional<engine::PoCatalogue> pot = engine::PoCatalogue::Parse(*potText, "", &error);
  if (!pot) return {potName + ": " + error};

  Fonts fonts(root);
  for (const LanguageUtils::Language& lang : LanguageUtils::Supported()) {
    const std::string name = std::string("i18n/") + lang.file;
    // Needs only the language table and the fonts, so it is done before the file is read and also
    // covers a language whose file is missing.
    if (std::string why = MissingGlyph(lang.name, fonts); !why.empty())
      faults.push_back(Cat({name, ": the language's own name ", why}));
    const std::optional<std::string> text = ReadFile(root / name);
    if (!text) {
      faults.push_back(name + ": missing");
      continue;
    }
    const std::optional<engine::PoCatalogue> po =
        engine::PoCatalogue::Parse(*text, lang.tag, &error);
    if (!po) {
      faults.push_back(Cat({name, ": ", error}));
      continue;
    }
    for (const engine::PoCatalogue::Entry& source : pot->entries()) {
      // The key joins context and msgid, so the same English text used in two contexts counts as
      // two entries, each needing its own translation.
      const std::string key = engine::PoCatalogue::KeyOf(source.context, source.msgid);
      const std::string what = name + ": msgid " + Quoted(source.msgid);
      const auto it = std::find_if(po->entries().begin(), po->entries().end(), [&](const auto& e) {
        return engine::PoCatalogue::KeyOf(e.context, e.msgid) == key;
      });
      if (it == po->entries().end()) {
        faults.push_back(what + " is missing");
        continue;
      }
      // With plural forms on one side only, the forms cannot be matched with the English ones, so
      // the remaining checks are skipped for this entry.
      if (source.msgidPlural.empty() != it->msgidPlural.empty()) {
        faults.push_back(
            Cat({what, source.msgidPlural.empty() ? " must not" : " must", " have plural forms"}));
        continue;
      }
      // A placeholder both English forms have must be in every form; one neither has would
      // show to the player as it stands.
      std::set<std::string> needed = Placeholders(source.msgid), allowed = needed;
      // For "One move left" and "{n} moves left", `needed` becomes empty and `allowed` holds {n}:
      // each translated form may use the number or leave it out. Without plural forms the two sets
      // stay the same.
      if (!source.msgidPlural.empty()) {
        const std::set<std::string> plural = Placeholders(source.msgidPlural);
        std::set<std::string> both;
        std::set_intersection(needed.begin(), needed.end(), plural.begin(), plural.end(),
                              std::inserter(both, both.end()));
        needed = both;
        allowed.insert(plural.begin(), plural.end());
      }
      for (size_t form = 0; form < it->msgstr.size(); ++form) {
        const std::string& tr = it->msgstr[form];
        const std::string formName =
            it->msgstr.size() > 1 ? " (form " + std::to_string(form) + ")" : "";
        // Skipping the rest keeps an untranslated form from also being reported for every
        // placeholder it lacks.
        if (tr.empty()) {
          faults.push_back(Cat({what, " is not translated", formName}));
          continue;
        }
        const std::set<std::string> has = Placeholders(tr);
        for (const std::string& p : needed)
          if (!has.count(p)) faults.push_back(Cat({what, ": ", p, " is missing", formName}));
        for (const std::string& p : has)
          if (!allowed.count(p))
            faults.push_back(Cat({what, ": ", p, " is not in the English text", formName}));
        if (std::string why = MissingGlyph(tr, fonts); !why.empty())
          faults.push_back(Cat({what, formName, ": the translation ", why}));
      }
    }
  }
  return faults;
}
