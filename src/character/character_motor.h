#pragma once
// A player character: its hit points with the owner as the only authority,
// death and respawn, the counters pushed to the other peers, the creation
// payload, the start sequence that announces it to the match, the state
// stream with the clones' delayed interpolation, and pause mode.
// Movement on foot arrives with the character's controls.

#include <cstdint>
#include <deque>
#include <string>

#include "character/damage.h"
#include "match/match_character.h"
#include "platform/engine/event.h"
#include "platform/net/state_stream.h"

namespace roost {

namespace net {
struct CallInfo;
}

struct BufferRecord {
  vec3 pos{0.0f};
  double time = 0.0;
  float spineAngle = 0.0f;
  float eulerY = 0.0f;
};

class CharacterMotor : public MatchCharacter, public IDestroyable, public net::Streamed {
  ROOST_COMPONENT(CharacterMotor)

 public:
  static void Describe(TypeBuilder<CharacterMotor>& t);

  // Replication.
  bool isClone = false;
  std::deque<BufferRecord> BufferedPositions;
  vec3 recivedPlayerPos{0.0f};
  float recivedPlayerRotY = 0.0f;
  float cloneSpineEules = 0.0f;
  vec2 moveNormalDir{0.0f};
  int32_t mySittingCarViewId = -1;
  bool isInCar = false;
  bool isPaused = false;
  bool isInPauseMode = false;
  bool started = false;  // the start sequence has announced the character
  std::string hatId, eyesId, smileId, shoesId, costumeId;

  // Events of this character.
  Event<CharacterMotor*> PlayerCrashed;
  Event<CharacterMotor*> PlayerRespawned;
  Event<int32_t> DamagedBySomeone;

  // Damage.
  void ApplyDamage(float val, BodyPart bodyPart, int32_t fromWhom);
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float val) override;
  void DamageRPC(float dmg, int32_t fromWhom);
  void UpdateHP(float newHP, const net::CallInfo& info);
  void OnDie();
  void Respawn() override;
  void RespawnRPC(const net::CallInfo& info);
  void WriteChatFragMsgR(int32_t killerViewId, int32_t targetViewId);

  // Counters.
  void AddScore(int n) override;
  void SetScore(int n) override;
  void HandleMakeKill() override;
  void HandleMakeKillAssist() override;
  void HandleMyDeath() override;
  void ResetFragsCount();
  void ResetOnPlayAgain() override;
  void SynsProps();
  void SynsPropsR(int32_t killsCount, int32_t assistsCount, int32_t deathsCount, int32_t score,
                  const net::CallInfo& info);

  // Replication.
  void SendStateToNewcomers() override;
  void UpdStateOnNew(float newHP, int32_t frags, int32_t score, int32_t myCurrentSittingCar, std::string gunId,
                     const net::CallInfo& info);
  void ApplySkinClothing();
  void EnterPauseMode() override;
  void EnterPauseModeRPC(const net::CallInfo& info);
  void OutFromPauseMode() override;
  void OutFromPauseModeRPC(const net::CallInfo& info);
  void OnSerializeWrite(net::StreamWriter& out) override;
  void OnSerializeRead(net::StreamReader& in) override;
  // Where a clone stands this frame: the owner's pose 0.2 s ago.
  void InterpolateClone();

  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  Sequence StartUpCrt();
  Sequence RespawnSequence();
  bool NoKills() const;
  bool killFxShowing_ = false;
};

}  // namespace roost
