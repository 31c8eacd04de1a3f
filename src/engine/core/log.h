#pragma once
// The information log and the error log: standard error, and a file in the data folder once
// the application has opened it. Tests capture the lines to check them to the letter.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Opens the log file (appending) and sets the level: "debug", "info", "error" or "off".
  // The file is rotated at MaxFileBytes: "tripile.log" becomes "tripile.1.log" (one previous
  // copy is kept) and a new file starts.
  static void Configure(const std::string& filePath, const std::string& level);
  static constexpr size_t MaxFileBytes = size_t{1} << 20;
  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) {
    Info(std::string_view(fmt::format(f, std::forward<A>(a)...)));
  }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) {
    Error(std::string_view(fmt::format(f, std::forward<A>(a)...)));
  }
  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) {
    Debug(std::string_view(fmt::format(f, std::forward<A>(a)...)));
  }

  // A text from a file or the network for one log line: quoted, cut at `max` characters, with
  // control characters (a stray newline), quotes and backslashes escaped as \xNN.
  static std::string Quote(std::string_view text, size_t max = 40);

  // Keeps every line written while it lives (tests).
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

   private:
    friend class Log;
    std::vector<LogLine> lines_;
  };

 private:
  static void Write(LogLevel level, std::string_view text);
};

}  // namespace engine
