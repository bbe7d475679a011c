// Fuzzes the reader of the remote configuration document. Checked on every
// input: it returns without trouble, every address it hands on is an http(s)
// one, no list or text is longer than the limits, and the ad pause stays in
// its range.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "services/remote_config.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckAddress(const std::string& url) { Check(url.empty() || roost::IsWebAddress(url)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const roost::RemoteConfig c = roost::ParseRemoteConfig(text);
  Check(c.Apps.size() <= roost::kMaxRemoteApps);
  Check(c.AdsPauseTime >= 0 && c.AdsPauseTime <= roost::kMaxAdsPauseSeconds);
  for (const roost::RemoteApp& a : c.Apps) {
    CheckAddress(a.Icon);
    CheckAddress(a.UrlAndroid);
    CheckAddress(a.UrlIOS);
    Check(a.Id.size() <= roost::kMaxRemoteString && a.Name.size() <= roost::kMaxRemoteString);
  }
  CheckAddress(c.NewGameBanner.AndroidUrl);
  CheckAddress(c.NewGameBanner.Image);
  Check(c.NewGameBanner.gameTitle.size() <= roost::kMaxRemoteString);
  if (!c.parsed) Check(!c.hasApps && !c.hasBanner && !c.hasAdsPeriod);
  roost::IsWebAddress(text);
  return 0;
}
