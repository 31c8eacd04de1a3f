/*
 * Picks a library's code ranges out of text laid out like /proc/self/maps. Find takes the text
 * line by line, NextField cuts fields off a line by advancing a position the caller keeps, and
 * ParseHex reads both halves of the address field. A line that fails a test is skipped and the
 * search goes on.
 */
#include "engine/platform/resident_code.h"

#include <charconv>
#include <string>

namespace engine {

namespace {

// The next space-separated field of `line` from `pos`, or empty at the end.
std::string_view NextField(std::string_view line, size_t& pos) {
  while (pos < line.size() && line[pos] == ' ') ++pos;
  const size_t start = pos;
  while (pos < line.size() && line[pos] != ' ') ++pos;
  return line.substr(start, pos - start);
}

// A whole field of hexadecimal digits, as /proc/self/maps writes addresses.
bool ParseHex(std::string_view text, uintptr_t& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  // Requiring the whole text to be consumed refuses a field such as "7f00zz", of which from_chars
  // would accept the front.
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::vector<ResidentCode::Range> ResidentCode::Find(std::string_view maps,
                                                    std::string_view library) {
  std::vector<Range> ranges;
  if (library.empty()) return ranges;
  while (!maps.empty()) {
    const size_t eol = maps.find('\n');
    const std::string_view line = maps.substr(0, eol);
    // A last line without a newline leaves the rest empty, which ends the loop.
    maps = eol == std::string_view::npos ? std::string_view() : maps.substr(eol + 1);
    // address perms offset device inode path
    size_t pos = 0;
    const std::string_view address = NextField(line, pos);
    const std::string_view perms = NextField(line, pos);
    for (int skip = 0; skip < 3; ++skip) NextField(line, pos);
    while (pos < line.size() && line[pos] == ' ') ++pos;
    // The rest of the line is taken whole, since a path may contain spaces.
    const std::string_view path = line.substr(pos);
    if (perms != "r-xp" || path.empty() || path.front() != '/') continue;
    const std::string_view file = path.substr(path.rfind('/') + 1);
    if (file.substr(0, library.size()) != library) continue;
    const size_t dash = address.find('-');
    Range r;
    if (dash == std::string_view::npos || !ParseHex(address.substr(0, dash), r.begin) ||
        !ParseHex(address.substr(dash + 1), r.end) || r.end <= r.begin)
      continue;
    ranges.push_back(r);
  }
  return ranges;
}

}  // namespace engine
