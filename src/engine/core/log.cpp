#include "engine/core/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {
namespace {

std::shared_ptr<spdlog::logger>& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = std::make_shared<spdlog::logger>("tripile",
                                              std::make_shared<spdlog::sinks::stderr_sink_mt>());
    l->set_pattern("[%H:%M:%S.%e] [%l] %v");
    l->set_level(spdlog::level::info);
    l->flush_on(spdlog::level::info);
    return l;
  }();
  return logger;
}

std::vector<Log::Capture*>& Captures() {
  static std::vector<Log::Capture*> c;
  return c;
}

}  // namespace

void Log::Configure(const std::string& filePath, const std::string& level) {
  auto& l = Logger();
  if (!filePath.empty()) {
    try {
      // At MaxFileBytes the file becomes "<name>.1.<ext>" (replacing the one before) and a new
      // one starts, so a player's disk never fills with the log.
      l->sinks().push_back(
          std::make_shared<spdlog::sinks::rotating_file_sink_mt>(filePath, MaxFileBytes, 1));
    } catch (const spdlog::spdlog_ex& e) {
      l->error("Cannot open the log file {}: {}", filePath, e.what());
    }
  }
  l->set_level(spdlog::level::from_str(level));
}

void Log::Write(LogLevel level, std::string_view text) {
  // Captures ignore the level, so they also receive lines that the logger drops.
  for (Capture* c : Captures()) c->lines_.push_back({level, std::string(text)});
  auto& l = Logger();
  switch (level) {
    // The text goes in as an argument because braces in it would otherwise be parsed as a format.
    case LogLevel::Debug: l->debug("{}", text); break;
    case LogLevel::Info: l->info("{}", text); break;
    case LogLevel::Error: l->error("{}", text); break;
  }
}

namespace {
// Length of the well-formed UTF-8 sequence (of two to four bytes) at the start of `s`, or 0.
size_t Utf8SequenceAt(std::string_view s) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  const size_t n = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i)
    if ((b(i) & 0xc0) != 0x80) return 0;
  if (n == 3 && ((lead == 0xe0 && b(1) < 0xa0) || (lead == 0xed && b(1) >= 0xa0))) return 0;
  if (n == 4 && ((lead == 0xf0 && b(1) < 0x90) || (lead == 0xf4 && b(1) >= 0x90))) return 0;
  return n;
}
}  // namespace

std::string Log::Quote(std::string_view s, size_t max) {
  // Printable whatever the bytes are: a binary file's bytes that are not UTF-8 are escaped too,
  // so that a terminal or a log viewer shows them as they are.
  std::string out = "\"";
  size_t i = 0;
  for (; i < s.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      if (const size_t n = Utf8SequenceAt(s.substr(i)); n > 0) {
        out.append(s.substr(i, n));
        i += n - 1;
        continue;
      }
    }
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\')
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out + (i < s.size() ? "\"..." : "\"");
}

void Log::Debug(std::string_view t) { Write(LogLevel::Debug, t); }
void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

Log::Capture::Capture() { Captures().push_back(this); }
Log::Capture::~Capture() {
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<std::string> Log::Capture::Texts() const {
  std::vector<std::string> out;
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

std::vector<std::string> Log::Capture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& l : lines_)
    if (l.level == level) out.push_back(l.text);
  return out;
}

bool Log::Capture::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Capture::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [&](const LogLine& l) { return l.text == text; }));
}

}  // namespace engine
