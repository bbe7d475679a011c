/*
 * Records each event in memory first and then, when a folder is set, appends it as a JSON line to
 * the file there. If the file cannot be opened, the event stays in memory and the caller is not
 * told.
 */
#include "platform/analytics/analytics.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <nlohmann/json.hpp>

namespace roost {

void Analytics::Send(std::string_view name, AnalyticsFields fields) {
  sent_.push_back({std::string(name), fields});
  if (folder_.empty()) return;
  nlohmann::json line = {{"event", name},
                         {"time", std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count()}};
  nlohmann::json f = nlohmann::json::object();
  // The visit assigns the type held, so numbers and booleans stay such in the JSON. A repeated
  // field name keeps its last value.
  for (auto& field : fields) std::visit([&](auto& x) { f[field.first] = x; }, field.second);
  line["fields"] = std::move(f);
  // Append-only, one write per line: a crash loses at most the last event.
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const std::filesystem::path path = std::filesystem::path(folder_) / kFileName;
  if (FILE* out = std::fopen(path.c_str(), "ab")) {
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
  }
}

}  // namespace roost
