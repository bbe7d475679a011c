#pragma once
// The flag scores of a capture-the-flag match: a replicated scene object
// whose owner (the master client) credits captures and tells everyone the
// scores; each peer shows them with its own team first. The result table
// reads them at the end of a cycle and starts them again from 0.

#include <cstdint>

#include "core/identifiers.h"
#include "match/flag_score_keeper.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace roost {

class MatchCharacter;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

class CaptureFlagModeManager : public Component, public FlagScoreKeeper {
  ROOST_COMPONENT(CaptureFlagModeManager)

 public:
  static constexpr const char* kCapturedMessage = "Flag captured! +1 score";
  int32_t teamAScore = 0;
  int32_t teamBScore = 0;
  static void Describe(TypeBuilder<CaptureFlagModeManager>& t);

  static CaptureFlagModeManager* instance();

  // On the flag's owning client: one point for `team`, carried in by `owner`.
  void OnFlagCaptured(TeamID team, MatchCharacter* owner);
  int MyTeamScore(TeamID team) const override;
  void ResetScores() override;

  // Remote call.
  void SyncCFScore(int32_t a, int32_t b, const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowScores();
  void SendScores();
  net::NetView* view() const;
  Subscription joinedSub_;
};

}  // namespace roost
