#pragma once
// Offline matches with bots, and what the tests read off them.

#include <vector>

#include "bots/bot_brain.h"
#include "bots/bot_manager.h"
#include "match/match_window.h"
#include "match_fixture.h"

namespace roost::test {

// An offline room of `mode` on `map` whose free places `bots` bots hold.
inline bool PlayWithBots(Game& g, GameMode mode, const std::string& map, int bots, int level = 1) {
  {
    ContextScope s(*g.ctx);
    if (!g.link()) return false;
    g.link()->botsEnabled = bots > 0;
    g.link()->botLevel = level;
    g.link()->botCount = bots;
  }
  const bool ok = g.PlayOffline(mode, map, static_cast<uint8_t>(bots + 1));
  ContextScope s(*g.ctx);
  g.link()->botsEnabled = false;
  g.link()->botCount = 0;
  return ok;
}

inline std::vector<CharacterMotor*> BotsOf(Game& g) {
  ContextScope s(*g.ctx);
  BotManager* m = BotManager::instance();
  return m ? m->Bots() : std::vector<CharacterMotor*>{};
}

// Steps until the room holds `n` announced bots (they come one a second).
inline bool WaitForBots(Game& g, size_t n, float seconds = 15.0f) {
  for (float t = 0; t < seconds; t += 0.5f) {
    size_t started = 0;
    for (CharacterMotor* b : BotsOf(g)) started += b->started ? 1 : 0;
    if (started >= n) return true;
    g.ctx->StepSeconds(0.5f, 1.0f / 30);
  }
  return false;
}

inline bool IsBotView(Game& g, int32_t viewId) {
  for (CharacterMotor* b : BotsOf(g))
    if (b->ViewId() == viewId) return true;
  return false;
}

}  // namespace roost::test
