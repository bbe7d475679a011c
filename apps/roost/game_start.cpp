#include "game_start.h"

#include <cstdlib>
#include <string>

#include "boot/game_boot.h"
#include "boot/offline_match.h"
#include "core/game_settings.h"
#include "core/identifiers.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/web/app_services.h"

namespace roost {

bool StartGame(Context& ctx, const AppOptions& opt) {
  if (!opt.lang.empty()) AppServices::For(ctx).SetSystemLanguage(LanguageFromLocale(opt.lang));
  BootGame(ctx, {.dataDir = opt.dataDir, .dev = opt.dev, .interstitialAds = !opt.noInterstitials});
  {
    auto& settings = ctx.Get<GameSettings>();
    const size_t colon = opt.relay.rfind(':');
    settings.relayHost = opt.relay.substr(0, colon);
    if (colon != std::string::npos) settings.relayPort = std::atoi(opt.relay.c_str() + colon + 1);
    settings.configsUrl = opt.configsUrl;
    settings.playerMetaUrl = opt.directoryUrl;
    // From the environment, not the command line, which other users of the
    // machine can read.
    if (const char* key = std::getenv("ROOST_DIRECTORY_KEY")) settings.playerMetaApiKey = key;
  }
  ctx.Instantiate("GameManagers");
  ctx.Instantiate("OnlineServices");
  // A match started from the command line waits in the plain start scene: the
  // splash would move on to the main menu, which leaves the service.
  const bool direct = opt.offline || opt.online;
  if (!ctx.scenes().LoadScene(direct ? std::string("Start") : opt.scene)) return false;
  if (opt.offline) {
    ctx.StepFrames(2);  // the catalogue prepares itself
    const int level = opt.botLevel == "easy" ? 0 : opt.botLevel == "hard" ? 2 : 1;
    if (!StartOfflineMatch(ctx, *ParseGameMode(opt.mode), *ParseMapID(opt.map), {opt.bots, level})) return false;
  }
  if (opt.online) {
    ctx.StepFrames(2);
    if (!StartQuickPlay(ctx, *ParseGameMode(opt.mode), *ParseMapID(opt.map))) return false;
  }
  return true;
}

}  // namespace roost
