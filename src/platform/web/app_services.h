#pragma once
// What the game asks of the device it runs on: open a web address, quit,
// the platform's name, the system language, the game's version, a device
// identifier, the memory size and keeping the screen awake. Headless games
// get the same answers, with web addresses logged instead of opened.
// Reached with AppServices::For(ctx).

#include <string>
#include <vector>

#include "platform/web/system_language.h"

namespace roost {

class Context;

class AppServices {
 public:
  static AppServices& For(Context& ctx);

  // Opens http(s), mailto and store addresses in the system's browser (or
  // logs them headless); other schemes are refused with a log line.
  bool OpenURL(const std::string& url);
  // Every address asked for, opened or logged (tests read it).
  const std::vector<std::string>& openedUrls() const { return opened_; }

  void Quit();
  // "Linux", "Windows", "Mac OS X", ...
  std::string platform() const;
  bool isMobilePlatform() const { return false; }

  // Found once from the system's preferred locales, then LANGUAGE, LC_ALL,
  // LC_MESSAGES and LANG; Unknown when none names a known language.
  SystemLanguage systemLanguage();
  // Overrides it (command line, tests, bots).
  void SetSystemLanguage(SystemLanguage l);

  std::string applicationVersion() const;
  // 32 hex digits, made at random once and kept in the data folder as
  // "device_id" (in memory only when the game has no data folder).
  std::string deviceUniqueIdentifier();
  // Megabytes of system memory.
  int systemMemorySize() const;
  // Overrides it (tests, and trying the weak-device look): 0 reads the system again.
  void SetSystemMemorySize(int megabytes) { memoryOverride_ = megabytes; }

  void SetKeepScreenAwake(bool on);
  bool keepScreenAwake() const { return keepAwake_; }

 private:
  Context* ctx_ = nullptr;
  std::vector<std::string> opened_;
  std::string deviceId_;
  SystemLanguage language_ = SystemLanguage::Unknown;
  bool languageKnown_ = false;
  bool keepAwake_ = false;
  int memoryOverride_ = 0;
};

}  // namespace roost
