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
  for (Capture* c : Captures()) c->lines_.push_back({level, std::string(text)});
  auto& l = Logger();
  switch (level) {
    case LogLevel::Debug: l->debug("{}", text); break;
    case LogLevel::Info: l->info("{}", text); break;
    case LogLevel::Error: l->error("{}", text); break;
  }
}

std::string Log::Quote(std::string_view s, size_t max) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f || c == '"' || c == '\\')
      out += fmt::format("\\x{:02x}", c);
    else
      out += static_cast<char>(c);
  }
  return out + (s.size() > max ? "\"..." : "\"");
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
