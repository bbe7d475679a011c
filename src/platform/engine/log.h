#pragma once
// The console log of one context. Lines go to standard error (unless muted)
// and, when capture is on, into a list tests can read.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace roost {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  void SetLevel(LogLevel l) { level_ = l; }
  LogLevel level() const { return level_; }
  void SetEcho(bool on) { echo_ = on; }
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<LogLine>& lines() const { return lines_; }
  void ClearCaptured() { lines_.clear(); }
  bool Contains(std::string_view fragment) const;
  size_t Count(std::string_view fragment) const;
  // Told every line that passes the level (the menu's log display); the id
  // removes the listener again.
  int AddListener(std::function<void(LogLevel, std::string_view)> listener);
  void RemoveListener(int id);

 private:
  std::vector<std::pair<int, std::function<void(LogLevel, std::string_view)>>> listeners_;
  int nextListener_ = 0;
  LogLevel level_ = LogLevel::Info;
  bool echo_ = true;
  bool capture_ = false;
  std::vector<LogLine> lines_;
};

}  // namespace roost
