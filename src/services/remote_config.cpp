/*
 * Reads the configuration text into a RemoteConfig whose fields are already checked, so the
 * widgets can use them without looking at the JSON. Small readers take one key at a time and
 * answer an empty string or 0 for what does not fit. The has... flags tell a missing section from
 * an empty one.
 */
#include "services/remote_config.h"

#include <algorithm>

#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"

namespace roost {

namespace {

// Only s is folded to lower case, so prefix must be passed in lower case or it never matches a
// letter.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

// Strings only: a number or a bool where a text is due is a wrong type here.
std::string Text(const Json& o, std::string_view key) {
  const Json* v = JsonFind(o, key);
  if (!v || !v->is_string()) return {};
  const std::string& s = v->get_ref<const std::string&>();
  return s.size() <= kMaxRemoteString ? s : std::string();
}

std::string Address(const Json& o, std::string_view key) {
  std::string s = Text(o, key);
  return IsWebAddress(s) ? s : std::string();
}

int Number(const Json& o, std::string_view key) {
  const Json* v = JsonFind(o, key);
  return v && v->is_number() ? JsonAsInt(v) : 0;
}

}  // namespace

bool IsWebAddress(std::string_view url) {
  if (url.size() > kMaxRemoteString) return false;
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://"))
    rest = 8;
  else if (StartsWithNoCase(url, "http://"))
    rest = 7;
  else
    return false;
  if (url.size() == rest) return false;
  // The bytes are taken as unsigned, so UTF-8 bytes from 0x80 up pass and are not mistaken for
  // negative values below 0x20.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

const RemoteApp* RemoteConfig::FindApp(std::string_view id) const {
  for (const RemoteApp& a : Apps)
    if (a.Id == id) return &a;
  return nullptr;
}

RemoteConfig ParseRemoteConfig(std::string_view text) {
  RemoteConfig c;
  JsonParseResult doc = ParseJson(text);
  // The early return hands back the defaults, with parsed still false.
  if (!doc.ok || !doc.value.is_object()) return c;
  c.parsed = true;
  const Json& d = doc.value;
  if (const Json* apps = GetArray(d, "Apps")) {
    c.hasApps = true;
    for (const Json& a : *apps) {
      if (c.Apps.size() >= kMaxRemoteApps) break;
      if (!a.is_object()) continue;
      RemoteApp app;
      app.Id = Text(a, "Id");
      app.v_and = Number(a, "v_and");
      app.v_ios = Number(a, "v_ios");
      app.Name = Text(a, "Name");
      app.Icon = Address(a, "Icon");
      app.UrlAndroid = Address(a, "UrlAndroid");
      app.UrlIOS = Address(a, "UrlIOS");
      c.Apps.push_back(std::move(app));
    }
  }
  // Only the presence of AdsPeriod is noted, whatever its type; the seconds come from the separate
  // key below.
  c.hasAdsPeriod = JsonFind(d, "AdsPeriod") != nullptr;
  // A value of 100000 is cut to 86400 and -5 becomes 0, so readers never get a negative pause.
  c.AdsPauseTime = std::clamp(Number(d, "AdsPauseTime"), 0, kMaxAdsPauseSeconds);
  if (const Json* b = GetObject(d, "NewGameBanner")) {
    c.hasBanner = true;
    const Json* active = JsonFind(*b, "IsActive");
    c.NewGameBanner.IsActive = active && active->is_boolean() && active->get<bool>();
    c.NewGameBanner.Id = Text(*b, "Id");
    c.NewGameBanner.gameTitle = Text(*b, "gameTitle");
    c.NewGameBanner.AndroidUrl = Address(*b, "AndroidUrl");
    c.NewGameBanner.Image = Address(*b, "Image");
  }
  return c;
}

}  // namespace roost
