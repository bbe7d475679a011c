/*
 * Filters each line by level, then hands it to the capture list, the listeners and spdlog in that
 * order. Contains and Count search only the captured lines.
 */
#include "platform/engine/log.h"

#include <spdlog/spdlog.h>

namespace roost {

void Log::Write(LogLevel level, std::string_view text) {
  if (level < level_) return;
  if (capture_) lines_.push_back({level, std::string(text)});
  for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i].second(level, text);
  // Muting the echo stops only the spdlog output; capture and listeners have already had the line.
  if (!echo_) return;
  switch (level) {
    case LogLevel::Debug: spdlog::debug("{}", text); break;
    case LogLevel::Info: spdlog::info("{}", text); break;
    case LogLevel::Warning: spdlog::warn("{}", text); break;
    case LogLevel::Error: spdlog::error("{}", text); break;
    case LogLevel::Off: break;
  }
}

bool Log::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

size_t Log::Count(std::string_view fragment) const {
  size_t n = 0;
  // Counts matching lines, not occurrences, so a fragment found twice in one line adds one.
  for (auto& l : lines_) n += l.text.find(fragment) != std::string::npos ? 1 : 0;
  return n;
}

}  // namespace roost

namespace roost {

int Log::AddListener(std::function<void(LogLevel, std::string_view)> listener) {
  // Ids count up from 1 and are not reused after a removal.
  listeners_.emplace_back(++nextListener_, std::move(listener));
  return nextListener_;
}

void Log::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

}  // namespace roost
