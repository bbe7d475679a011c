#pragma once
// Match interface tests: a game whose offline room and map are open but
// whose team is not chosen yet, characters standing in for other players,
// and stand-ins for the ad pacing and the flag score keeper.

#include <string>

#include "core/ad_pacing.h"
#include "match/flag_score_keeper.h"
#include "match/match_window.h"
#include "match_fixture.h"
#include "platform/ui/ui_script.h"

namespace roost::test {

// An offline room of `places` with the map loaded, one frame in: the
// team-choice step has opened (or joined at once).
inline void OpenRoom(Game& g, GameMode mode, const std::string& map, int places) {
  {
    ContextScope s(*g.ctx);
    SetCurrentGameMode(mode);
    ASSERT_NE(g.link(), nullptr);
    g.link()->selectedMapID = *ParseMapID(map);
    g.net().session().SetOfflineMode(true);
    // The service link joins the room at once and loads its map.
    g.link()->CreateRoom("offline", static_cast<uint8_t>(places), std::string());
  }
  g.Frames(4);
  ASSERT_NE(g.gc(), nullptr);
}

// Another player as the match lists it (no view: lists that go by owners
// leave it out).
inline MatchCharacter* Listed(Game& g, const std::string& name, TeamID team, int kills = 0) {
  ContextScope s(*g.ctx);
  MatchCharacter* c = g.ctx->CreateObject(name)->AddComponent<MatchCharacter>();
  c->playerInfo.name = name;
  c->playerInfo.hitPoints = 70;
  c->myTeam = team;
  c->fragsCount = kills;
  g.gc()->Players.emplace_back(c);
  return c;
}

// Ends the running cycle now: the clock is moved to a short cycle.
inline void EndCycle(Game& g) {
  ContextScope s(*g.ctx);
  GameConfigData::instance().levelDuration = 1.0;
  int ended = 0;
  const int sub = GameController::events().MatchFinidhed.Add([&] { ++ended; });
  for (int i = 0; i < 200 && !ended; ++i) g.ctx->Step(1.0f / 60);
  GameController::events().MatchFinidhed.Remove(sub);
  GameConfigData::instance().levelDuration = 220.0;
}

struct CountingAds : AdPacing {
  int asked = 0;
  void ShowAdsOnGameFinished(float) override { ++asked; }
};

struct FixedFlagScores : FlagScoreKeeper {
  int a = 0, b = 0;
  bool reset = false;
  int MyTeamScore(TeamID t) const override { return t == TeamID::TeamA ? a : t == TeamID::TeamB ? b : -1; }
  void ResetScores() override { a = b = 0, reset = true; }
};

}  // namespace roost::test
