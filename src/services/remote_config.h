#pragma once
// The remote configuration document as its readers see it: the published
// apps (this one among them), the ad pause, and the cross-promotion banner.
// The document comes from outside, so every key is read on its own: a key
// of the wrong type, an over-long string or an address that is not http(s)
// reads as missing while the other keys still count, and a list longer than
// any real one is cut short. Text that does not parse at all gives a
// document with nothing in it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace roost {

struct RemoteApp {
  std::string Id;
  int v_and = 0;
  int v_ios = 0;
  std::string Name;
  std::string Icon;  // an http(s) address or empty
  std::string UrlAndroid;
  std::string UrlIOS;
};

struct RemoteBanner {
  bool IsActive = false;
  std::string Id;
  std::string gameTitle;
  std::string AndroidUrl;
  std::string Image;
};

struct RemoteConfig {
  bool parsed = false;  // the text was a JSON object
  bool hasApps = false;
  std::vector<RemoteApp> Apps;
  bool hasAdsPeriod = false;
  int AdsPauseTime = 0;  // seconds, 0 when missing
  bool hasBanner = false;
  RemoteBanner NewGameBanner;

  // The first app whose Id is `id`, or null.
  const RemoteApp* FindApp(std::string_view id) const;
};

// Limits on what a document may carry.
inline constexpr size_t kMaxRemoteApps = 64;
inline constexpr size_t kMaxRemoteString = 2048;
inline constexpr int kMaxAdsPauseSeconds = 24 * 3600;

RemoteConfig ParseRemoteConfig(std::string_view text);

// An http or https address without spaces or control characters: the only
// kind the game opens or downloads on a document's word.
bool IsWebAddress(std::string_view url);

}  // namespace roost
