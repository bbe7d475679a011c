/*
 * Runs one networked character, whose owner's copy decides while the clones follow. Damage goes
 * from ApplyDamage on the peer that noticed the hit to DamageRPC on all peers; the owner subtracts
 * it and sends UpdateHP, and a zero there starts OnDie on each copy. Respawn sends RespawnRPC,
 * whose sequence revives the body and heals it near its end. The pose travels apart from this: the
 * owner writes it to the stream, clones buffer it, and InterpolateClone replays it slightly late.
 */
#include "character/character_motor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "character/body_helpers.h"
#include "character/character_animation.h"
#include "character/character_contracts.h"
#include "character/character_input_controller.h"
#include "character/jet_pack.h"
#include "character/player_clothing_manager.h"
#include "core/data_model.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/arena_script.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/game_controller.h"
#include "match/game_window_link.h"
#include "match/hud_link.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/character_controller.h"
#include "rooms/chat_controller.h"
#include "rooms/chat_text.h"

namespace roost {

ROOST_COMPONENT_IMPL(CharacterMotor)

using net::CallInfo;
using net::Target;

namespace {
// A clone shows where its owner was this long ago (the float 0.2 widened).
constexpr double kInterpolationDelay = static_cast<double>(0.2f);
// Four records span three gaps: arriving 0.1 seconds apart they cover 0.3, enough to bracket a
// moment 0.2 back. A faster stream needs a larger buffer, as gaps of 0.05 would cover just 0.15.
constexpr size_t kMaxBuffered = 4;

// An index past the end or an entry of another type gives an empty string, so callers need no
// special case for a short payload.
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
  // The whole text has to be a number: "1" gives team 1, while "1x" stops early and leaves the
  // team unset.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return static_cast<TeamID>(v);
}

// Goes the short way round: from 350 to 10 at t 0.5, the difference of -340 becomes 20 and the
// result is 360. The result is not wrapped back into 0..360, which makes no difference to a
// rotation.
float AngleBlend(float a, float b, float t) {
  float d = std::fmod(b - a, 360.0f);
  if (d < 0) d += 360.0f;
  if (d > 180.0f) d -= 360.0f;
  return a + d * t;
}

// "<b><color=#RRGGBB>name</color></b>" in the character's team colour (white without a team).
std::string TeamColoredName(const MatchCharacter& c) {
  DataModel* dm = DataModel::instance();
  const Color col = dm ? dm->TeamColor(c.myTeam) : Color(1, 1, 1, 1);
  return ColoredName(SafeUserText(c.playerInfo.name), ColorHex(col));
}
}  // namespace

void CharacterMotor::Describe(TypeBuilder<CharacterMotor>& t) {
  // The member belongs to the base MatchCharacter, so its pointer is cast to the class being
  // described. The strings given to Rpc further down are the ones senders pass to RPC, "JumpRPC"
  // in CharacterAnimation among them, so both ends have to change together.
  t.Field("playerInfo", static_cast<PlayerInfo CharacterMotor::*>(&MatchCharacter::playerInfo))
      .Field("gravity", &CharacterMotor::gravity)
      .Field("SpeedValue", &CharacterMotor::SpeedValue)
      .Field("lowHpMoveThreshold", &CharacterMotor::lowHpMoveThreshold)
      .Field("lowHpMoveSpeedMultiplier", &CharacterMotor::lowHpMoveSpeedMultiplier)
      .Field("jumpSpeed", &CharacterMotor::jumpSpeed)
      .Field("MAX_NEGATIVE_SPEED_VALUE", &CharacterMotor::MAX_NEGATIVE_SPEED_VALUE)
      .Field("movementBlockMask", &CharacterMotor::movementBlockMask)
      .Field("movementBlockCheckDistance", &CharacterMotor::movementBlockCheckDistance)
      .Field("movementBlockCheckRadius", &CharacterMotor::movementBlockCheckRadius)
      .Field("minVelocityForMoveAnimation", &CharacterMotor::minVelocityForMoveAnimation)
      .Field("minForwardVelocityForMoveAnimation", &CharacterMotor::minForwardVelocityForMoveAnimation)
      .Field("fallDamageMinAirTime", &CharacterMotor::fallDamageMinAirTime)
      .Field("fallDamageMinHeight", &CharacterMotor::fallDamageMinHeight)
      .Field("fallDamageMaxHeight", &CharacterMotor::fallDamageMaxHeight)
      .Field("fallDamageMaxValue", &CharacterMotor::fallDamageMaxValue)
      .Field("noclipSpeed", &CharacterMotor::noclipSpeed)
      .Field("noclipVerticalSpeed", &CharacterMotor::noclipVerticalSpeed)
      .Field("grassSurfaceTag", &CharacterMotor::grassSurfaceTag)
      .Field("defaultFootstepsLoopClip", &CharacterMotor::defaultFootstepsLoopClip)
      .Field("grassFootstepsLoopClip", &CharacterMotor::grassFootstepsLoopClip)
      .Field("grassFootstepsPitch", &CharacterMotor::grassFootstepsPitch)
      .Field("footstepsSurfaceMask", &CharacterMotor::footstepsSurfaceMask)
      .Field("footstepsSurfaceCheckDistance", &CharacterMotor::footstepsSurfaceCheckDistance)
      .Field("footstepsSurfaceCheckInterval", &CharacterMotor::footstepsSurfaceCheckInterval)
      .Field("useRaycastLayers", &CharacterMotor::useRaycastLayers)
      .Field("shadowPlaneLayers", &CharacterMotor::shadowPlaneLayers)
      .Field("bonusSounds", &CharacterMotor::bonusSounds)
      .Field("footstepsAudio", &CharacterMotor::footstepsAudio)
      .Field("BonusAudioSource", &CharacterMotor::BonusAudioSource)
      .Field("shadowObject", &CharacterMotor::shadowObject)
      .Field("killSXs", &CharacterMotor::killSXs)
      .Field("deathSound", &CharacterMotor::deathSound)
      .Field("killFxTemplate", &CharacterMotor::killFxTemplate)
      .Method("Respawn", &CharacterMotor::Respawn)
      .Method("Jump", &CharacterMotor::Jump)
      .Method("ToggleNoclipMode", &CharacterMotor::ToggleNoclipMode)
      .Method("OnUseButtonClick", &CharacterMotor::OnUseButtonClick)
      .Rpc("DamageRPC", &CharacterMotor::DamageRPC)
      .Rpc("UpdateHP", &CharacterMotor::UpdateHP)
      .Rpc("RespawnRPC", &CharacterMotor::RespawnRPC)
      .Rpc("WriteChatFragMsgR", &CharacterMotor::WriteChatFragMsgR)
      .Rpc("SynsPropsR", &CharacterMotor::SynsPropsR)
      .Rpc("UpdStateOnNew", &CharacterMotor::UpdStateOnNew)
      .Rpc("EnterPauseModeRPC", &CharacterMotor::EnterPauseModeRPC)
      .Rpc("OutFromPauseModeRPC", &CharacterMotor::OutFromPauseModeRPC)
      .Rpc("OnEnterCarRPC", &CharacterMotor::OnEnterCarRPC)
      .Rpc("OnLeaveCarRPC", &CharacterMotor::OnLeaveCarRPC)
      .Rpc("OnStartJetFlyingRPC", &CharacterMotor::OnStartJetFlyingRPC)
      .Rpc("OnStopJetFlyingRPC", &CharacterMotor::OnStopJetFlyingRPC)
      .Rpc("OnStartFlyingOnJetpackRPC", &CharacterMotor::OnStartFlyingOnJetpackRPC)
      .Rpc("JumpRPC", &CharacterMotor::JumpRPC);
}

bool CharacterMotor::NoKills() const { return GameConfigData::instance().noKills(); }

// Found once and kept; the search is repeated when the kept capsule is gone or marked destroyed.
CharacterController* CharacterMotor::capsule() const {
  CharacterController* cc = capsule_.get();
  if (cc && !cc->destroyed()) return cc;
  cc = gameObject().GetComponent<CharacterController>();
  capsule_ = cc;
  return cc;
}
ICharacterWeapons* CharacterMotor::weapons() const {
  return gameObject().GetComponentInChildren<ICharacterWeapons>(true);
}
CharacterAnimation* CharacterMotor::animation() const {
  return gameObject().GetComponentInChildren<CharacterAnimation>(true);
}
PlayerClothingManager* CharacterMotor::clothing() const {
  return gameObject().GetComponentInChildren<PlayerClothingManager>(true);
}
CharacterInputController* CharacterMotor::input() const {
  return gameObject().GetComponent<CharacterInputController>();
}

void CharacterMotor::PlaySound(AudioSource* src, const std::string& clip) const {
  if (src && !clip.empty()) src->PlayOneShot(clip);
}

void CharacterMotor::RefreshHealthWidget() const {
  if (!isLocalPlayer()) return;
  if (IGameWindow* w = GameWindowLink::Get()) w->RefreshHealth(playerInfo.hitPoints, playerInfo.max_hp);
  if (IHealthBar* bar = HudLink::Of(context()).healthBar) bar->UpdateHP(playerInfo.hitPoints);
}

void CharacterMotor::PostChat(const std::string& line, bool sync) const {
  // A synced line needs the ChatController on this character; if there is none the line is
  // dropped, with no fallback to the shared instance.
  if (sync) {
    if (auto* chat = gameObject().GetComponent<ChatController>()) chat->AddSimpleMessage(line, true);
  } else if (ChatController* chat = ChatController::Instance()) {
    chat->AddSimpleMessage(line, false);
  }
}

// ---- creation and start ------------------------------------------------------------

void CharacterMotor::Awake() {
  if (footstepsAudio) {
    if (defaultFootstepsLoopClip.empty()) defaultFootstepsLoopClip = footstepsAudio->clip;
    defaultFootstepsPitch = footstepsAudio->pitch;
  }
  const float s = GameController::globalScaleKoeff();
  transform().SetLocalScale(vec3(s));
  if (shadowObject && Device::isWeakDevice()) shadowObject->SetActive(false);
}

void CharacterMotor::Start() {
  playerInfo.hitPoints = static_cast<float>(playerInfo.max_hp);
  StartSequence(StartUpCrt());
}

// Three kinds pass through: the local player announces itself, a clone waits for the game
// controller, and a character that is mine but not the local player's skips both branches. Name
// and team are taken from the spawn data ahead of OnPlayerConnected, so the controller finds them
// filled in.
Sequence CharacterMotor::StartUpCrt() {
  net::NetworkService& net = net::NetworkService::For(context());
  if (isLocalPlayer()) {
    const std::string name = StorageController::PlayerName();
    PostChat(name + " joined game", true);
    net.session().SetNickname(name);
  } else if (!isMine()) {
    transform().SetEulerAngles(vec3(0, -100, 0));
    isClone = true;
    while (!GameController::instance()) co_await NextFrame{};
    if (shadowObject) shadowObject->SetActive(false);
  }
  RefreshHealthWidget();
  if (isLocalPlayer())
    if (IGameWindow* w = GameWindowLink::Get()) w->HideWaitingPanel();
  co_await NextFrame{};
  currentSpeed = SpeedValue;
  ApplySkinClothing();
  // OnDestroy posts the leaving line just for a character that got this far.
  started = true;
  if (GameController* gc = GameController::instance()) gc->OnPlayerConnected(this);
  if (footstepsAudio) footstepsAudio->Stop();
}

// The spawn data is read by position: 0 name, 1 team, 2 to 5 hat, eyes, smile and shoes, 6
// costume, and the sender has to keep this order. Missing entries before the costume become empty
// ids, but a missing costume leaves costumeId as it was.
void CharacterMotor::ApplySkinClothing() {
  net::NetView* v = view();
  if (!v || v->instantiationData().empty()) return;
  const wire::Array& data = v->instantiationData();
  playerInfo.name = StringAt(data, 0);
  PlayerClothingManager* wear = clothing();
  // An unreadable team leaves both myTeam and the body as they were.
  if (auto team = TeamAt(data, 1)) {
    myTeam = *team;
    if (wear) wear->SetUpBody(myTeam == TeamID::TeamA, ViewId());
  }
  hatId = StringAt(data, 2);
  eyesId = StringAt(data, 3);
  smileId = StringAt(data, 4);
  shoesId = StringAt(data, 5);
  if (data.size() > 6) costumeId = StringAt(data, 6);
  if (wear) {
    wear->WearHat(hatId);
    wear->WearEyes(eyesId);
    wear->WearSmile(smileId);
    wear->WearShoes(shoesId);
    if (data.size() > 6) wear->WearCostume(costumeId);
    // The owner looks out of this head in first person (the view a match
    // starts in; the camera switcher shows them again in third person).
    if (isLocalPlayer()) {
      wear->HideHead();
      wear->ShowOwnBody(false);
    }
  }
}

// ---- damage ----------------------------------------------------------------

void CharacterMotor::ApplyDamage(float val, BodyPart, int32_t fromWhom) { ApplyDamage(val, fromWhom); }

// Runs on the peer that noticed the hit and changes no hit points itself: it filters the hit, then
// passes it to all peers through DamageRPC.
void CharacterMotor::ApplyDamage(float val, int32_t fromWhom) {
  // The lobby is waiting for players: no hit counts, whatever it came from
  // (a bullet's body part, a grenade's blast, a blade).
  if (NoKills() || BattleRoyaleLobbyWaitingPanel::IsHoldingDamage()) return;
  if (isInCar) {
    // Riders are hit through their vehicle, except on a motorbike.
    auto* car = dynamic_cast<ISittableVehicle*>(myCar.get());
    // A rider whose vehicle cannot be found is not hurt either.
    if (!car || car->vehicleType() != VehicleType::Moto) return;
  }
  // In a team fight nobody on the attacker's team is hurt, the attacker's own
  // rooster included (its grenade at its feet).
  if (CurrentGameMode() == GameMode::TeamFight && fromWhom > 0) {
    if (net::NetView* attacker = net::NetworkService::For(context()).FindView(fromWhom))
      if (auto* c = attacker->gameObject().GetComponent<MatchCharacter>(); c && (c == this || c->myTeam == myTeam))
        return;
  }
  // With 30 hit points known here, a hit of 40 hides the body now; if the owner refuses it, the
  // next UpdateHP above zero brings the body back.
  if (val >= playerInfo.hitPoints) PlayKillFX();  // shown here at once, ahead of the owner's word
  if (net::NetView* v = view()) v->RPC("DamageRPC", Target::All, val, fromWhom);
}

// All peers note who did the damage, as each of them runs OnDie later and takes the killer from
// this id. After the isMine test the owner alone does the sum.
void CharacterMotor::DamageRPC(float dmg, int32_t fromWhom) {
  if (NoKills() || BattleRoyaleLobbyWaitingPanel::IsHoldingDamage()) return;
  // Any peer may ask for damage, but not for healing or for a poisoned value.
  if (!std::isfinite(dmg) || dmg < 0.0f) return;
  if (!IsThisIdKillerAssist(fromWhom)) myDamagers.push_back(fromWhom);
  lastDamagedMeViewId = fromWhom;
  if (!isMine()) return;
  // A second zero sent through UpdateHP would run OnDie again on all peers and write another kill
  // line.
  if (playerInfo.hitPoints == 0.0f) return;  // already dead, or respawning and not yet healed
  // 20 points less 35 gives exactly 0, the value that the == 0.0f tests here and in UpdateHP look
  // for.
  playerInfo.hitPoints = std::max(0.0f, playerInfo.hitPoints - dmg);
  DamagedBySomeone.Raise(fromWhom);
  if (net::NetView* v = view()) v->RPC("UpdateHP", Target::All, playerInfo.hitPoints);
}

void CharacterMotor::UpdateHP(float newHP, const CallInfo& info) {
  // Only the owner decides its hit points.
  if (!info.fromOwner()) return;
  // std::max(0.0f, NaN) gives 0, so without this test a broken value would kill the character.
  if (!std::isfinite(newHP)) return;
  if (NoKills() && newHP <= 0.0f) newHP = 1.0f;
  playerInfo.hitPoints = std::max(0.0f, newHP);
  if (playerInfo.hitPoints == 0.0f) {
    // Set ahead of OnDie so that listeners of PlayerCrashed find the killer in place.
    lastKillerId = lastDamagedMeViewId;
    OnDie();
  } else if (killFxShowing_) {
    // The kill this peer foresaw did not happen (the owner refused the hit:
    // respawn protection, or a heal not heard here yet): the living body
    // comes back.
    killFxShowing_ = false;
    if (PlayerClothingManager* wear = clothing()) wear->HideAll(false);
  }
  RefreshHealthWidget();
}

// 80 plus 50 with a maximum of 100 ends at 100. A dead character is not turned away, because
// RespawnSequence relies on this to lift the points from 0.
void CharacterMotor::ApplyHeal(float val) {
  if (!isMine()) return;
  playerInfo.hitPoints = std::min(playerInfo.hitPoints + val, static_cast<float>(playerInfo.max_hp));
  if (net::NetView* v = view()) v->RPC("UpdateHP", Target::All, playerInfo.hitPoints);
}

// Runs on each peer through UpdateHP. The owner's copy also leaves its vehicle, stops its input
// and sends the kill line; were the clones to send it too, the chat would show it several times.
void CharacterMotor::OnDie() {
  if (isMine()) {
    if (isInCar)
      if (auto* car = dynamic_cast<ISittableVehicle*>(myCar.get())) OnLeaveCar(*car);
    if (ICharacterWeapons* w = weapons()) w->ResetAmmoCount();
    if (net::NetView* v = view()) v->RPC("WriteChatFragMsgR", Target::All, lastDamagedMeViewId, ViewId());
    StopShoot();
    if (CharacterInputController* in = input()) in->StopAll();
  }
  // Off on all copies, so that the dead body does not block the way; RespawnSequence turns it on
  // again.
  if (CharacterController* cc = capsule()) cc->SetEnabled(false);
  if (isMine()) {
    if (auto* voice = gameObject().GetComponentInChildren<CharacterAudioController>(true))
      voice->PlayDeathSound();
    else
      PlaySound(BonusAudioSource, deathSound);
  }
  if (CharacterAnimation* a = animation()) a->OnDie();
  PlayerCrashed.Raise(this);
  if (GameController* gc = GameController::instance()) gc->OnPlayerKilled(this);
  isNowShooting = false;
  if (IHudOverlays* hud = HudLink::Of(context()).overlays) hud->ShowHUDofPlayer(*this, false);
  PlayKillFX();
}

void CharacterMotor::PlayKillFX() {
  // Makes the early call from ApplyDamage and the later one from OnDie count as one death.
  // UpdateHP and RespawnRPC clear the flag.
  if (killFxShowing_) return;
  killFxShowing_ = true;
  if (PlayerClothingManager* wear = clothing()) wear->HideAll(true);
  if (!killFxTemplate.empty() && context().templates().Exists(killFxTemplate)) {
    if (GameObject* fx = context().Instantiate(killFxTemplate, transform().position())) {
      killFXgo = fx;
      context().Destroy(fx, 3.0f);
    }
  }
  if (!killSXs.empty()) {
    const int i = context().random().Range(0, static_cast<int>(killSXs.size()));
    PlaySound(BonusAudioSource, killSXs[i]);
  }
}

void CharacterMotor::WriteChatFragMsgR(int32_t killerViewId, int32_t targetViewId, const CallInfo& info) {
  // The victim's own player announces its death.
  if (!info.fromOwner()) return;
  net::NetworkService& net = net::NetworkService::For(context());
  net::NetView* killerView = net.FindView(killerViewId);
  net::NetView* targetView = net.FindView(targetViewId);
  if (!killerView || !targetView) return;  // falls, bots and bodyguards write nothing
  auto* killer = killerView->gameObject().GetComponent<MatchCharacter>();
  auto* target = targetView->gameObject().GetComponent<MatchCharacter>();
  if (!killer || !target) return;
  PostChat(TeamColoredName(*killer) + "  killed  " + TeamColoredName(*target), false);
}

void CharacterMotor::Respawn() {
  if (!isMine()) return;
  // Woken before the call goes out, as RespawnRPC also runs on this copy and starts a sequence on
  // this object.
  gameObject().SetActive(true);
  if (net::NetView* v = view()) v->RPC("RespawnRPC", Target::All);
  if (ICharacterWeapons* w = weapons()) w->ResetAmmoCount();
}

void CharacterMotor::RespawnRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  killFxShowing_ = false;
  myDamagers.clear();
  StartSequence(RespawnSequence());
}

// The steps are spread over time: the owner is moved first, a frame later the body shows and the
// capsule returns, and half a second after that the heal comes. Until then the owner's points are
// still 0, so DamageRPC takes nothing away and the character has a short respawn protection.
Sequence CharacterMotor::RespawnSequence() {
  lastDamagedMeViewId = 0;
  if (CharacterAnimation* a = animation()) a->OnRespawn();
  if (isMine()) {
    if (ArenaScript* arena = ArenaScript::instance()) {
      const GameMode mode = CurrentGameMode();
      // Team modes use the team's own points, the others a random one. If the arena gives none,
      // the character rises where it died.
      Transform* p = (mode == GameMode::TeamFight || mode == GameMode::CaptureFlag) ? arena->GetTeamRespawnPoint(myTeam)
                                                                                    : arena->GetRandomRespawnPoint();
      if (p) PlaceAt(p->position(), p->rotation());
    }
    if (ICharacterWeapons* w = weapons()) w->OnRespawn();
  }
  PlayerRespawned.Raise(this);
  co_await NextFrame{};
  if (PlayerClothingManager* wear = clothing()) wear->HideAll(false);
  if (CharacterController* cc = capsule()) cc->SetEnabled(true);
  co_await WaitSeconds{0.5f};
  if (isMine()) {
    // A DamageReciver2 on the object takes over the healing; ApplyHeal is the fallback without
    // one.
    if (auto* receiver = gameObject().GetComponent<DamageReciver2>())
      receiver->Heal(static_cast<float>(playerInfo.max_hp));
    else
      ApplyHeal(static_cast<float>(playerInfo.max_hp));
  }
  if (IHudOverlays* hud = HudLink::Of(context()).overlays) hud->ShowHUDofPlayer(*this, true);
}

void CharacterMotor::AddExp(int exp) {
  if (isLocalPlayer()) StatisticsManager::AddExp(exp);
}

// ---- counters ----------------------------------------------------------------

void CharacterMotor::AddScore(int n) {
  playerInfo.score += n;
  if (GameController* gc = GameController::instance()) gc->AddTeamScore(n, myTeam);
  ScoreChanged().Raise(this);
}

// Unlike AddScore this leaves the team total alone, so a score arriving in SynsPropsR is not added
// to the team a second time.
void CharacterMotor::SetScore(int n) {
  playerInfo.score = n;
  ScoreChanged().Raise(this);
}

void CharacterMotor::HandleMakeKill() {
  ++fragsCount;
  SynsProps();
  if (!isLocalPlayer()) return;
  if (auto* voice = gameObject().GetComponentInChildren<CharacterAudioController>(true))
    voice->PlayMakeKillSound();
  else
    PlaySound(BonusAudioSource, "make_kill");
}

void CharacterMotor::HandleMakeKillAssist() {
  ++playerInfo.killAssistsCount;
  SynsProps();
}

void CharacterMotor::HandleMyDeath() {
  ++playerInfo.deathCount;
  SynsProps();
}

// Zeroes all the counters before the one SynsProps call, so that the others receive a complete
// set.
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
  if (myJetPack) myJetPack->AddFuel(10.0f);
}

// The argument order is that of SynsPropsR. Receivers drop the call unless the owner sent it, so a
// count made on a clone stays on that peer.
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
  if (IGameWindow* w = GameWindowLink::Get()) w->RefreshKillCounter();
}

// ---- replication ---------------------------------------------------------------

void CharacterMotor::SendStateToNewcomers() {
  // The state goes to all the other peers, not just to new ones; those who already had it set the
  // same values again.
  if (!isMine()) return;
  ICharacterWeapons* w = weapons();
  if (net::NetView* v = view())
    v->RPC("UpdStateOnNew", Target::Others, playerInfo.hitPoints, fragsCount, playerInfo.score, mySittingCarViewId,
           w ? w->CurrentGunId() : std::string());
}

// Sets the points without calling OnDie, so a character already at 0 appears with no death effects
// or kill line. A vehicle id of -1 stands for not seated, and an empty gun id keeps the current
// weapon.
void CharacterMotor::UpdStateOnNew(float newHP, int32_t frags, int32_t score, int32_t myCurrentSittingCar,
                                   std::string gunId, const CallInfo& info) {
  if (!info.fromOwner()) return;
  if (std::isfinite(newHP)) playerInfo.hitPoints = std::clamp(newHP, 0.0f, static_cast<float>(playerInfo.max_hp));
  SetScore(score);
  fragsCount = frags;
  if (myCurrentSittingCar != -1) SeatOn(myCurrentSittingCar);
  if (ICharacterWeapons* w = weapons(); w && !gunId.empty()) w->SelectWeapon(gunId);
}

// A seated character stays with its vehicle; one on foot is moved to the hidden point and keeps
// its rotation. StopAll stops the weapon just when its own fire button was held, hence the
// separate StopShoot for shooting begun another way.
void CharacterMotor::EnterPauseMode() {
  isPaused = true;
  if (isMine()) {
    if (!isInCar)
      if (ArenaScript* arena = ArenaScript::instance())
        if (Transform* hidden = arena->GetHiddedRespawnPoint()) PlaceAt(hidden->position(), transform().rotation());
    if (CharacterInputController* in = input()) in->StopAll();
    StopShoot();
  }
  if (net::NetView* v = view()) v->RPC("EnterPauseModeRPC", Target::All);
  if (CharacterAnimation* a = animation()) a->EnterPauseMode();
}

void CharacterMotor::EnterPauseModeRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isPaused = true;
  if (ICharacterWeapons* w = weapons()) w->StopShoot();
}

// The way back from EnterPauseMode: on foot the character returns at a team respawn point,
// whatever the game mode, and the input is released again so that no earlier press lives on.
void CharacterMotor::OutFromPauseMode() {
  isPaused = false;
  if (isMine() && !isInCar)
    if (ArenaScript* arena = ArenaScript::instance())
      if (Transform* p = arena->GetTeamRespawnPoint(myTeam)) PlaceAt(p->position(), p->rotation());
  if (net::NetView* v = view()) v->RPC("OutFromPauseModeRPC", Target::All);
  if (isMine())
    if (CharacterInputController* in = input()) in->StopAll();
}

void CharacterMotor::OutFromPauseModeRPC(const CallInfo& info) {
  if (!info.fromOwner()) return;
  isPaused = false;
  gameObject().SetActive(true);
  isInPauseMode = false;
  // The respawn calls are borrowed to bring back the living pose and the weapons; hit points are
  // not touched.
  if (CharacterAnimation* a = animation()) a->OnRespawn();
  if (ICharacterWeapons* w = weapons()) w->OnRespawn();
}

float CharacterMotor::SpinePitch() const {
  CharacterAnimation* a = animation();
  Transform* spine = a ? a->topBody : nullptr;
  if (!spine) return cloneSpineEules;
  float x = spine->localEulerAngles().x;
  // 350 becomes -10, so a slight tilt past zero is sent as a small number.
  return x > 180.0f ? x - 360.0f : x;
}

void CharacterMotor::SetSpinePitch(float pitch) {
  if (CharacterAnimation* a = animation()) a->SetSpineEulers(pitch);
}

void CharacterMotor::OnSerializeWrite(net::StreamWriter& out) {
  // OnSerializeRead takes the values in exactly this order: position, yaw, move direction, spine
  // pitch.
  out << transform().position() << transform().eulerAngles().y << moveNormalDir << SpinePitch();
}

void CharacterMotor::OnSerializeRead(net::StreamReader& in) {
  vec3 pos;
  float yaw = 0, spine = 0;
  vec2 move;
  // Read into locals first, so that a stream cut short changes nothing.
  if (!in.Read(pos) || !in.Read(yaw) || !in.Read(move) || !in.Read(spine)) return;
  // A stream that cannot be a pose is dropped whole.
  if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z) || !std::isfinite(yaw) ||
      !std::isfinite(move.x) || !std::isfinite(move.y) || !std::isfinite(spine))
    return;
  recivedPlayerPos = pos;
  recivedPlayerRotY = yaw;
  moveNormalDir = move;
  cloneSpineEules = spine;
  // The stamp is this peer's ServerTime() on reading, not a time sent by the owner. Adding at the
  // back keeps the oldest record first, which InterpolateClone counts on.
  BufferedPositions.push_back({pos, net::NetworkService::For(context()).ServerTime(), spine, yaw});
  while (BufferedPositions.size() > kMaxBuffered) BufferedPositions.pop_front();
}

void CharacterMotor::LateUpdate() {
  if (!isPaused) PlaceShadow();
  // A seated clone goes with its vehicle; replaying its own poses would pull it off the seat.
  if (!isMine() && !isInCar) InterpolateClone();
}

void CharacterMotor::InterpolateClone() {
  if (BufferedPositions.empty()) return;
  if (BufferedPositions.size() == 1) {
    const BufferRecord& r = BufferedPositions.front();
    transform().SetPosition(r.pos);
    transform().SetEulerAngles(vec3(0, r.eulerY, 0));
    cloneSpineEules = r.spineAngle;
    SetSpinePitch(cloneSpineEules);
    return;
  }
  const double renderTime = net::NetworkService::For(context()).ServerTime() - kInterpolationDelay;
  int found = -1;
  for (int i = static_cast<int>(BufferedPositions.size()) - 1; i >= 0; --i)
    if (BufferedPositions[i].time < renderTime) {
      found = i;
      break;
    }
  // All records are younger than the moment shown, so the clone waits where it stands.
  if (found < 0) return;
  index = found;
  const BufferRecord& a = BufferedPositions[found];
  // Nothing newer has come, so the clone holds the last pose and is not carried on beyond it.
  if (found == static_cast<int>(BufferedPositions.size()) - 1) {
    transform().SetPosition(a.pos);
    transform().SetEulerAngles(vec3(0, a.eulerY, 0));
    cloneSpineEules = a.spineAngle;
    SetSpinePitch(cloneSpineEules);
    return;
  }
  const BufferRecord& b = BufferedPositions[found + 1];
  // Two records read at the same instant have equal stamps; the floor keeps the divisor above
  // zero.
  smt = static_cast<float>((renderTime - a.time) / std::max(1e-9, b.time - a.time));
  const float t = std::clamp(smt, 0.0f, 1.0f);
  const vec3 e = transform().eulerAngles();
  transform().SetPosition(a.pos + (b.pos - a.pos) * t);
  // Yaw alone comes from the records; pitch and roll stay as they are on the transform.
  transform().SetRotation(mathf::Slerp(mathf::Euler(e.x, a.eulerY, e.z), mathf::Euler(e.x, b.eulerY, e.z), t));
  cloneSpineEules = AngleBlend(a.spineAngle, b.spineAngle, t);
  SetSpinePitch(cloneSpineEules);
}

void CharacterMotor::OnDestroy() {
  if (GameController* gc = GameController::instance()) {
    gc->OnOtherPlayerDisconnected(this);
    if (started) PostChat(TeamColoredName(*this) + " has left game!", false);
  }
}

}  // namespace roost
