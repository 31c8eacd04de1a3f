#pragma once
// The second copy of the preferences store: every row of it in a small text file beside the
// store ("prefs.sqlite3.snapshot"), rewritten after each committed write: written to a temporary
// file, synced, then renamed over the last one, so the file on disk is always one whole copy.
// Salvage and the check at start read it when the store itself has lost something.
//
// Format (text, one row a line, keys escaped so that any key fits on one line):
//   tripile-prefs-snapshot 1
//   <value> <key>
//   end <rows> <FNV-1a 64 of every byte before this line, hex>
// A file that does not end in a matching "end" line is damaged and is not used at all.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::prefs_snapshot {

using Rows = std::map<std::string, int64_t>;

std::string PathFor(const std::string& storePath);
std::string Encode(const Rows& rows);
// The rows, or nothing with `error` saying what is wrong with the text.
std::optional<Rows> Decode(std::string_view text, std::string& error);
// Temporary file, fsync, rename over `file`, fsync of the folder. False with `error` on failure
// (the last copy is then left as it was).
bool Write(const std::string& file, const Rows& rows, std::string& error);
// Nothing when the file is absent (`error` empty) or unusable (`error` says why).
std::optional<Rows> Read(const std::string& file, std::string& error);

}  // namespace engine::prefs_snapshot
