#pragma once
// Usage events with named fields, fire and forget. Events go to a JSON-lines
// file in the data folder ("analytics.jsonl"), one object per line with the
// event name, the time and the fields; the file is only ever appended to.
// Without a data folder (tests) events are kept in memory only.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace roost {

using AnalyticsValue = std::variant<int64_t, double, bool, std::string>;
using AnalyticsFields = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsFields fields;
};

class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  // Sets the folder the file lives in; empty keeps events in memory.
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  void Send(std::string_view name, AnalyticsFields fields = {});
  // Events sent in this run, oldest first (tests read them).
  const std::vector<AnalyticsEvent>& sent() const { return sent_; }

 private:
  std::string folder_;
  std::vector<AnalyticsEvent> sent_;
};

}  // namespace roost
