/*
 * Turns the store's rows into a checksummed text and back, and keeps that text in a file. Write
 * encodes the rows and replaces the old copy by way of a temporary file; Read checks the file's
 * kind and size before handing its text to Decode. Decode trusts no row until the closing line
 * matches, and one bad row rejects the whole text. Nothing is shared between calls, and failures
 * come back through the return value and the error string.
 */
#include "engine/storage/prefs_snapshot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

namespace engine::prefs_snapshot {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "tripile-prefs-snapshot 1\n";
// The store holds a dozen rows; anything much larger is not one of our copies.
constexpr uintmax_t kMaxBytes = 1 << 20;

// The multiply wraps modulo 2^64, which unsigned arithmetic defines. Bytes go in as unsigned char
// so that those above 0x7f hash alike whether or not char is signed.
uint64_t Fnv1a(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

// A key holding a, newline, b becomes a\x0ab. The backslash is escaped too, so one in the output
// always starts an escape; spaces and bytes from 0x80 up pass unchanged.
std::string EscapeKey(std::string_view key) {
  std::string out;
  for (const char c : key) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\')
      out += fmt::format("\\x{:02x}", u);
    else
      out += c;
  }
  return out;
}

bool UnescapeKey(std::string_view text, std::string& key) {
  key.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      key += text[i];
      continue;
    }
    unsigned value = 0;
    // An escape takes four characters, so i + 3 must still be inside the text; this also keeps the
    // from_chars range below in bounds.
    if (i + 3 >= text.size() + 0 || text[i + 1] != 'x') return false;
    const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
    if (ec != std::errc() || end != text.data() + i + 4) return false;
    key += static_cast<char>(value);
    i += 3;
  }
  return true;
}

// write may take only part of the bytes, so the loop drops what was taken and goes on with the
// rest.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

std::string PathFor(const std::string& storePath) { return storePath + ".snapshot"; }

std::string Encode(const Rows& rows) {
  std::string body(kHeader);
  for (const auto& [key, value] : rows) body += fmt::format("{} {}\n", value, EscapeKey(key));
  return body + fmt::format("end {} {:016x}\n", rows.size(), Fnv1a(body));
}

std::optional<Rows> Decode(std::string_view text, std::string& error) {
  if (text.substr(0, kHeader.size()) != kHeader) {
    error = "it does not start as a snapshot";
    return std::nullopt;
  }
  // The last line is "end <rows> <checksum>"; everything before it is what the checksum covers.
  if (text.empty() || text.back() != '\n') {
    error = "it is cut short";
    return std::nullopt;
  }
  // Escaped keys hold no raw newline and rows start with a number, so this can only match the
  // closing line. The newline found still belongs to the body.
  const size_t endAt = text.rfind("\nend ", text.size() - 1);
  if (endAt == std::string_view::npos || endAt + 1 < kHeader.size()) {
    error = "it is cut short";
    return std::nullopt;
  }
  const std::string_view body = text.substr(0, endAt + 1);
  // One newline is the header's: a header and two rows count 3, giving 2.
  const std::string expected =
      fmt::format("end {} {:016x}\n", std::count(body.begin(), body.end(), '\n') - 1, Fnv1a(body));
  if (text.substr(endAt + 1) != expected) {
    error = "its checksum does not match";
    return std::nullopt;
  }
  Rows rows;
  std::string_view rest = body.substr(kHeader.size());
  while (!rest.empty()) {
    const size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    // The body ends in a newline, so nl is always found here.
    rest.remove_prefix(nl + 1);
    const size_t space = line.find(' ');
    int64_t value = 0;
    std::string key;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), value);
    // The number must fill everything before the first space; later spaces belong to the key.
    if (space == std::string_view::npos || ec != std::errc() || end != line.data() + space ||
        !UnescapeKey(line.substr(space + 1), key)) {
      error = "a row is malformed";
      return std::nullopt;
    }
    rows[key] = value;
  }
  return rows;
}

bool Write(const std::string& file, const Rows& rows, std::string& error) {
  const std::string temp = file + ".tmp";
  const std::string bytes = Encode(rows);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno.
  const int writeErrno = errno;
  ::close(fd);
  if (!written) {
    error = std::strerror(writeErrno);
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk only with its folder.
  const fs::path folder = fs::path(file).parent_path();
  const int dirFd =
      ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

std::optional<Rows> Read(const std::string& file, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  // If the size cannot be read, file_size returns the largest uintmax_t, so that case is refused
  // here as well.
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxBytes) {
    error = "it is not a small regular file";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), {});
  if (!in.good() && !in.eof()) {
    error = "it cannot be read";
    return std::nullopt;
  }
  return Decode(text, error);
}

}  // namespace engine::prefs_snapshot
