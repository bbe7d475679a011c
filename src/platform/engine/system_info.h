#pragma once
// Facts about the device a game runs on. The application services fill them
// at start (system language from the locale, memory, platform); tests set
// them directly. One per context: ctx.Get<SystemInfo>().

#include <string>

namespace roost {

struct SystemInfo {
  std::string language = "English";  // "English", "Russian", ...
  int systemMemoryMB = 8192;
  std::string platform = "Linux";
  std::string deviceId;
};

}  // namespace roost
