#include "character/character_motor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <cstdio>

#include "core/data_model.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/arena_script.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/character_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(CharacterMotor)

using net::CallInfo;
using net::Target;

namespace {
// A clone shows where its owner was this long ago (the float 0.2 widened).
constexpr double kInterpolationDelay = static_cast<double>(0.2f);
constexpr size_t kMaxBuffered = 4;

std::string StringAt(const wire::Array& a, size_t i) {
  if (i >= a.size()) return {};
  if (auto* s = a[i].get<std::string>()) return *s;
  return {};
}

// The team travels as an int but is read through its text, as the payload
// of older clients may carry it as text; an empty text leaves it unset.
std::optional<TeamID> TeamAt(const wire::Array& a, size_t i) {
  if (i >= a.size()) return std::nullopt;
  if (auto* n = a[i].get<int32_t>()) return static_cast<TeamID>(*n);
  std::string s = StringAt(a, i);
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return static_cast<TeamID>(v);
}

float AngleBlend(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return a + d * t;
}
}  // namespace

void CharacterMotor::Describe(TypeBuilder<CharacterMotor>& t) {
  t.Field("playerInfo", static_cast<PlayerInfo CharacterMotor::*>(&MatchCharacter::playerInfo))
      .Method("Respawn", &CharacterMotor::Respawn)
      .Rpc("DamageRPC", &CharacterMotor::DamageRPC)
      .Rpc("UpdateHP", &CharacterMotor::UpdateHP)
      .Rpc("RespawnRPC", &CharacterMotor::RespawnRPC)
      .Rpc("WriteChatFragMsgR", &CharacterMotor::WriteChatFragMsgR)
      .Rpc("SynsPropsR", &CharacterMotor::SynsPropsR)
      .Rpc("UpdStateOnNew", &CharacterMotor::UpdStateOnNew)
      .Rpc("EnterPauseModeRPC", &CharacterMotor::EnterPauseModeRPC)
      .Rpc("OutFromPauseModeRPC", &CharacterMotor::OutFromPauseModeRPC);
}

bool CharacterMotor::NoKills() const { return GameConfigData::instance().noKills(); }

// ---- start -----------------------------------------------------------------

void CharacterMotor::Start() {
  playerInfo.hitPoints = static_cast<float>(playerInfo.max_hp);
  StartSequence(StartUpCrt());
}

Sequence CharacterMotor::StartUpCrt() {
  net::NetworkService& net = net::NetworkService::For(context());
  if (isMine()) {
    const std::string name = StorageController::PlayerName();
    net.session().SetNickname(name);
    context().log().Info(name + " joined game");
  } else {
    transform().SetEulerAngles(vec3(0, -100, 0));
    isClone = true;
    while (!GameController::instance()) co_await NextFrame{};
  }
  co_await NextFrame{};
  ApplySkinClothing();
  started = true;
  if (GameController* gc = GameController::instance()) gc->OnPlayerConnected(this);
}

void CharacterMotor::ApplySkinClothing() {
  net::NetView* v = view();
  if (!v || v->instantiationData().empty()) return;
  const wire::Array& data = v->instantiationData();
  playerInfo.name = StringAt(data, 0);
  if (auto team = TeamAt(data, 1)) myTeam = *team;
  hatId = StringAt(data, 2);
  eyesId = StringAt(data, 3);
  smileId = StringAt(data, 4);
  shoesId = StringAt(data, 5);
  if (data.size() > 6) costumeId = StringAt(data, 6);
}

// ---- damage ----------------------------------------------------------------

void CharacterMotor::ApplyDamage(float val, BodyPart, int32_t fromWhom) {
  if (BattleRoyaleLobbyWaitingPanel::IsHoldingDamage()) return;  // the lobby is waiting for players
  ApplyDamage(val, fromWhom);
}

void CharacterMotor::ApplyDamage(float val, int32_t fromWhom) {
  if (NoKills()) return;
  if (isInCar) return;  // riders are hit through their vehicle
  if (CurrentGameMode() == GameMode::TeamFight && fromWhom > 0) {
    if (net::NetView* attacker = net::NetworkService::For(context()).FindView(fromWhom))
      if (auto* c = attacker->gameObject().GetComponent<MatchCharacter>(); c && c != this && c->myTeam == myTeam)
        return;
  }
  if (val >= playerInfo.hitPoints) killFxShowing_ = true;  // the kill effect shows here at once
  if (net::NetView* v = view()) v->RPC("DamageRPC", Target::All, val, fromWhom);
}

void CharacterMotor::DamageRPC(float dmg, int32_t fromWhom) {
  if (NoKills()) return;
  if (!IsThisIdKillerAssist(fromWhom)) myDamagers.push_back(fromWhom);
  lastDamagedMeViewId = fromWhom;
  if (!isMine()) return;
  if (playerInfo.hitPoints == 0.0f) return;  // already dead, or respawning and not yet healed
  playerInfo.hitPoints = std::max(0.0f, playerInfo.hitPoints - dmg);
  DamagedBySomeone.Raise(fromWhom);
  if (net::NetView* v = view()) v->RPC("UpdateHP", Target::All, playerInfo.hitPoints);
}

void CharacterMotor::UpdateHP(float newHP, const CallInfo& info) {
  // Only the owner decides its hit points.
  if (!info.fromOwner()) return;
  if (NoKills() && newHP <= 0.0f) newHP = 1.0f;
  playerInfo.hitPoints = newHP;
  if (newHP == 0.0f) {
    lastKillerId = lastDamagedMeViewId;
    OnDie();
  }
}

void CharacterMotor::ApplyHeal(float val) {
  if (!isMine()) return;
  playerInfo.hitPoints = std::min(playerInfo.hitPoints + val, static_cast<float>(playerInfo.max_hp));
  if (net::NetView* v = view()) v->RPC("UpdateHP", Target::All, playerInfo.hitPoints);
}

void CharacterMotor::OnDie() {
  if (isMine())
    if (net::NetView* v = view()) v->RPC("WriteChatFragMsgR", Target::All, lastDamagedMeViewId, ViewId());
  if (auto* cc = gameObject().GetComponent<CharacterController>()) cc->SetEnabled(false);
  PlayerCrashed.Raise(this);
  if (GameController* gc = GameController::instance()) gc->OnPlayerKilled(this);
  killFxShowing_ = true;
}

void CharacterMotor::WriteChatFragMsgR(int32_t killerViewId, int32_t targetViewId) {
  net::NetworkService& net = net::NetworkService::For(context());
  net::NetView* killerView = net.FindView(killerViewId);
  net::NetView* targetView = net.FindView(targetViewId);
  if (!killerView || !targetView) return;  // falls, bots and bodyguards write nothing
  auto* killer = killerView->gameObject().GetComponent<MatchCharacter>();
  auto* target = targetView->gameObject().GetComponent<MatchCharacter>();
  if (!killer || !target) return;
  DataModel* dm = DataModel::instance();
  auto colored = [dm](MatchCharacter* c) {
    const Color col = dm ? dm->TeamColor(c->myTeam) : Color(1, 1, 1, 1);
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", byte(col.x), byte(col.y), byte(col.z));
    return "<b><color=#" + std::string(hex) + ">" + c->playerInfo.name + "</color></b>";
  };
  context().log().Info(colored(killer) + "  killed  " + colored(target));
}

void CharacterMotor::Respawn() {
  if (!isMine()) return;
  gameObject().SetActive(true);
  if (net::NetView* v = view()) v->RPC("RespawnRPC", Target::All);
}

void CharacterMotor::RespawnRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  killFxShowing_ = false;
  myDamagers.clear();
  StartSequence(RespawnSequence());
}

Sequence CharacterMotor::RespawnSequence() {
  lastDamagedMeViewId = 0;
  if (isMine()) {
    if (ArenaScript* arena = ArenaScript::instance()) {
      const GameMode mode = CurrentGameMode();
      Transform* p = (mode == GameMode::TeamFight || mode == GameMode::CaptureFlag) ? arena->GetTeamRespawnPoint(myTeam)
                                                                                     : arena->GetRandomRespawnPoint();
      if (p) PlaceAt(p->position(), p->rotation());
    }
  }
  PlayerRespawned.Raise(this);
  co_await NextFrame{};
  if (auto* cc = gameObject().GetComponent<CharacterController>()) cc->SetEnabled(true);
  co_await WaitSeconds{0.5f};
  if (isMine()) ApplyHeal(static_cast<float>(playerInfo.max_hp));
}

// ---- counters ----------------------------------------------------------------

void CharacterMotor::AddScore(int n) {
  playerInfo.score += n;
  if (GameController* gc = GameController::instance()) gc->AddTeamScore(n, myTeam);
  ScoreChanged().Raise(this);
}

void CharacterMotor::SetScore(int n) {
  playerInfo.score = n;
  ScoreChanged().Raise(this);
}

void CharacterMotor::HandleMakeKill() {
  ++fragsCount;
  SynsProps();
}

void CharacterMotor::HandleMakeKillAssist() {
  ++playerInfo.killAssistsCount;
  SynsProps();
}

void CharacterMotor::HandleMyDeath() {
  ++playerInfo.deathCount;
  SynsProps();
}

void CharacterMotor::ResetFragsCount() {
  fragsCount = 0;
  playerInfo.deathCount = 0;
  playerInfo.killAssistsCount = 0;
  SetScore(0);
  SynsProps();
}

void CharacterMotor::ResetOnPlayAgain() {
  if (!isMine()) return;
  ApplyHeal(static_cast<float>(playerInfo.max_hp));
  ResetFragsCount();
}

void CharacterMotor::SynsProps() {
  if (net::NetView* v = view())
    v->RPC("SynsPropsR", Target::Others, fragsCount, playerInfo.killAssistsCount, playerInfo.deathCount,
           playerInfo.score);
}

void CharacterMotor::SynsPropsR(int32_t killsCount, int32_t assistsCount, int32_t deathsCount, int32_t score,
                                const CallInfo& info) {
  if (!info.fromOwner()) return;
  fragsCount = killsCount;
  playerInfo.killAssistsCount = assistsCount;
  playerInfo.deathCount = deathsCount;
  SetScore(score);
}

// ---- replication ---------------------------------------------------------------

void CharacterMotor::SendStateToNewcomers() {
  if (!isMine()) return;
  if (net::NetView* v = view())
    v->RPC("UpdStateOnNew", Target::Others, playerInfo.hitPoints, fragsCount, playerInfo.score, mySittingCarViewId,
           std::string());
}

void CharacterMotor::UpdStateOnNew(float newHP, int32_t frags, int32_t score, int32_t, std::string,
                                   const CallInfo& info) {
  if (!info.fromOwner()) return;
  playerInfo.hitPoints = newHP;
  SetScore(score);
  fragsCount = frags;
}

void CharacterMotor::EnterPauseMode() {
  isPaused = true;
  if (isMine() && !isInCar)
    if (ArenaScript* arena = ArenaScript::instance())
      if (Transform* hidden = arena->GetHiddedRespawnPoint()) PlaceAt(hidden->position(), transform().rotation());
  if (net::NetView* v = view()) v->RPC("EnterPauseModeRPC", Target::All);
}

void CharacterMotor::EnterPauseModeRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isPaused = true;
}

void CharacterMotor::OutFromPauseMode() {
  isPaused = false;
  if (isMine() && !isInCar)
    if (ArenaScript* arena = ArenaScript::instance())
      if (Transform* p = arena->GetTeamRespawnPoint(myTeam)) PlaceAt(p->position(), p->rotation());
  if (net::NetView* v = view()) v->RPC("OutFromPauseModeRPC", Target::All);
}

void CharacterMotor::OutFromPauseModeRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isPaused = false;
  gameObject().SetActive(true);
  isInPauseMode = false;
}

void CharacterMotor::OnSerializeWrite(net::StreamWriter& out) {
  out << transform().position() << transform().eulerAngles().y << moveNormalDir << cloneSpineEules;
}

void CharacterMotor::OnSerializeRead(net::StreamReader& in) {
  vec3 pos;
  float yaw = 0, spine = 0;
  vec2 move;
  if (!in.Read(pos) || !in.Read(yaw) || !in.Read(move) || !in.Read(spine)) return;
  recivedPlayerPos = pos;
  recivedPlayerRotY = yaw;
  moveNormalDir = move;
  cloneSpineEules = spine;
  BufferedPositions.push_back({pos, net::NetworkService::For(context()).ServerTime(), spine, yaw});
  while (BufferedPositions.size() > kMaxBuffered) BufferedPositions.pop_front();
}

void CharacterMotor::LateUpdate() {
  if (!isMine() && !isInCar) InterpolateClone();
}

void CharacterMotor::InterpolateClone() {
  if (BufferedPositions.empty()) return;
  if (BufferedPositions.size() == 1) {
    const BufferRecord& r = BufferedPositions.front();
    transform().SetPosition(r.pos);
    transform().SetEulerAngles(vec3(0, r.eulerY, 0));
    cloneSpineEules = r.spineAngle;
    return;
  }
  const double renderTime = net::NetworkService::For(context()).ServerTime() - kInterpolationDelay;
  int found = -1;
  for (int i = static_cast<int>(BufferedPositions.size()) - 1; i >= 0; --i)
    if (BufferedPositions[i].time < renderTime) {
      found = i;
      break;
    }
  if (found < 0) return;
  const BufferRecord& a = BufferedPositions[found];
  if (found == static_cast<int>(BufferedPositions.size()) - 1) {
    transform().SetPosition(a.pos);
    transform().SetEulerAngles(vec3(0, a.eulerY, 0));
    cloneSpineEules = a.spineAngle;
    return;
  }
  const BufferRecord& b = BufferedPositions[found + 1];
  const float s = static_cast<float>((renderTime - a.time) / std::max(1e-9, b.time - a.time));
  const float t = std::clamp(s, 0.0f, 1.0f);
  const vec3 e = transform().eulerAngles();
  transform().SetPosition(a.pos + (b.pos - a.pos) * t);
  transform().SetRotation(mathf::Slerp(mathf::Euler(e.x, a.eulerY, e.z), mathf::Euler(e.x, b.eulerY, e.z), t));
  cloneSpineEules = AngleBlend(a.spineAngle, b.spineAngle, t);
}

void CharacterMotor::OnDestroy() {
  if (GameController* gc = GameController::instance()) {
    gc->OnOtherPlayerDisconnected(this);
    if (started) context().log().Info(playerInfo.name + " has left game!");
  }
}

}  // namespace roost
