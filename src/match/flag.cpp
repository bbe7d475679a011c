#include "match/flag.h"

#include <algorithm>
#include <cmath>

#include "core/game_config.h"
#include "match/capture_flag_mode_manager.h"
#include "match/flag_point.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/sequence.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(Flag)

void Flag::Describe(TypeBuilder<Flag>& t) {
  t.Field("myTeam", &Flag::myTeam)
      .Field("isOnBase", &Flag::isOnBase)
      .Field("solidCollider", &Flag::solidCollider)
      .Field("clothRenderer", &Flag::clothRenderer)
      .Rpc("SetFlagBusy", &Flag::SetFlagBusy)
      .Rpc("OnDropR", &Flag::OnDropR)
      .Rpc("SetFlagDroppedR", &Flag::SetFlagDroppedR);
}

namespace {
// The flags of one game, so a pick-up can see what else its player holds.
struct FlagList {
  std::vector<Flag*> flags;
};
}  // namespace

Flag* Flag::CarriedBy(Context& ctx, const MatchCharacter* character) {
  if (!character) return nullptr;
  for (Flag* f : ctx.Get<FlagList>().flags)
    if (f->carrier() == character) return f;
  return nullptr;
}

void Flag::OnDestroy() { std::erase(context().Get<FlagList>().flags, this); }

void Flag::Awake() {
  initPos_ = transform().position();
  baseScale_ = transform().localScale();
}

void Flag::Start() {
  if (CurrentGameMode() != GameMode::CaptureFlag) {
    gameObject().SetActive(false);
    return;
  }
  context().Get<FlagList>().flags.push_back(this);
  GameController::Events& ev = GameController::events();
  joinedSub_ = Subscription(ev.PlayerJoined, [this](MatchCharacter* c) {
    if (c && !c->isMine()) OnPlayerJoined();
  });
  finishedSub_ = Subscription(ev.MatchFinidhed, [this] { BackToBase(); });
  StartSequence(StartUp());
}

Sequence Flag::StartUp() {
  co_await WaitUntil{[] {
    GameController* gc = GameController::instance();
    return gc && gc->ourPlayer() && gc->ourPlayer()->myTeam != TeamID::None;
  }};
  if (clothRenderer) clothRenderer->color = LocalTeamColor(myTeam);
}

net::NetView* Flag::view() const { return gameObject().GetComponent<net::NetView>(); }

bool Flag::isMine() const {
  net::NetView* v = view();
  return v && v->isMine();
}

CaptureFlagModeManager* Flag::Manager() {
  if (!manager_) manager_ = CaptureFlagModeManager::instance();
  return manager_.get();
}

// ---- touches (the owning client only) ---------------------------------------------------

void Flag::OnTriggerEnter(Collider& other) { Touched(other); }

// A player already inside the volume when the flag comes free (its carrier
// fell beside them) takes it without stepping out and back in.
void Flag::OnTriggerStay(Collider& other) { Touched(other); }

void Flag::FixedUpdate() { touchesClosed_ = false; }

void Flag::Touched(Collider& other) {
  if (!isMine() || touchesClosed_) return;
  GameObject& g = other.gameObject();
  if (g.CompareTag("FlagPoint") && g.GetComponent<FlagPoint>()) {
    TouchedPoint(g);
    return;
  }
  auto* character = g.GetComponentInParent<MatchCharacter>();
  if (character && character->gameObject().CompareTag("Player")) TouchedPlayer(*character);
}

void Flag::TouchedPoint(GameObject& pointObject) {
  MatchCharacter* owner = myOwner_.get();
  if (!owner || !owner->IsAlive()) return;
  const TeamID pointTeam = pointObject.GetComponent<FlagPoint>()->team;
  if (pointTeam == myTeam) {
    // Only the flag's own team brings it home; an enemy carrier passing
    // the flag's base does nothing.
    if (owner->myTeam != myTeam) return;
  } else {
    // A capture is a flag of another team brought by its enemy: a player
    // walking its own dropped flag into an enemy point scores nothing.
    if (owner->myTeam == myTeam || owner->myTeam == TeamID::None) return;
    if (CaptureFlagModeManager* m = Manager())
      m->OnFlagCaptured(myTeam == TeamID::TeamA ? TeamID::TeamB : TeamID::TeamA, owner);
  }
  transform().SetPosition(initPos_);
  touchesClosed_ = true;
  if (net::NetView* v = view()) v->RPC(this, "SetFlagBusy", net::Target::All, int32_t{-1});
}

void Flag::TouchedPlayer(MatchCharacter& character) {
  if (myOwner_ || !character.IsAlive()) return;
  // One flag per carrier: a player bringing the enemy flag home who runs
  // over the own dropped flag leaves it lying.
  if (CarriedBy(context(), &character)) return;
  // A team cannot take its own flag off the base; it may pick it up where
  // its carrier fell.
  if (isOnBase && character.myTeam == myTeam) return;
  if (net::NetView* v = view()) v->RPC(this, "SetFlagBusy", net::Target::All, character.ViewId());
}

// ---- remote calls -----------------------------------------------------------------------

void Flag::SetFlagBusy(int32_t ownerId, const net::CallInfo& info) {
  // Who carries the flag is the master client's word alone.
  if (!info.fromMaster()) return;
  ApplyBusy(ownerId);
}

void Flag::ApplyBusy(int32_t ownerId) {
  if (ownerId == -1) {
    myOwner_ = nullptr;
    transform().SetLocalScale(baseScale_);
    isOnBase = true;
    // Every peer puts it back: it is not streamed, so a peer that only
    // cleared the carrier would leave it hanging where it was.
    transform().SetPosition(initPos_);
  } else {
    net::NetView* v = net::NetworkService::For(context()).FindView(ownerId);
    auto* c = v ? v->gameObject().GetComponent<MatchCharacter>() : nullptr;
    if (c) {
      myOwner_ = c;
      transform().SetLocalScale(baseScale_ * kCarriedScale);
      isOnBase = false;
    }
  }
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->useGravity = false;
    rb->isKinematic = true;
  }
  if (solidCollider) solidCollider->SetEnabled(false);
}

void Flag::OnDropR(const net::CallInfo& info) {
  // A drop is the word of those who know the carrier died first: the
  // carrier's own peer or the master client. Other peers may still hold a
  // stale copy of the carrier, and a late drop must not knock the flag out
  // of a new carrier's hands.
  MatchCharacter* owner = myOwner_.get();
  if (!owner || !(info.fromMaster() || (info.sender != 0 && info.sender == owner->ownerActor()))) return;
  DropLocally();
  // Each peer saw the carrier fall where its own copy was; the master's
  // place is the one touches are judged at, so everyone takes it.
  if (isMine()) SendDropPlace();
}

void Flag::SendDropPlace() {
  if (net::NetView* v = view()) v->RPC(this, "SetFlagDroppedR", net::Target::All, transform().position());
}

void Flag::SetFlagDroppedR(const vec3& where, const net::CallInfo& info) {
  if (!info.fromMaster() || !std::isfinite(where.x) || !std::isfinite(where.y) || !std::isfinite(where.z)) return;
  DropLocally();
  transform().SetPosition(where);
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->useGravity = false;
    rb->isKinematic = true;
  }
  if (solidCollider) solidCollider->SetEnabled(false);
}

void Flag::DropLocally() {
  myOwner_ = nullptr;
  isOnBase = false;
  transform().SetLocalScale(baseScale_);
  // It stays kinematic: a body set free here would keep the speed it had
  // riding on its carrier and sail off the map on the master client.
}

void Flag::Drop() {
  net::NetView* v = view();
  if (v)
    v->RPC(this, "OnDropR", net::Target::All);
  else
    DropLocally();
}

// ---- carrying ---------------------------------------------------------------------------

void Flag::LateUpdate() {
  if (!myOwner_) {
    // A carrier who left the match took nothing with it: the flag hangs
    // where it was, free to pick up.
    if (!isOnBase && transform().localScale() != baseScale_) {
      DropLocally();
      if (isMine()) SendDropPlace();
    }
    return;
  }
  MatchCharacter* owner = myOwner_.get();
  if (owner->HP() <= 0.0f) {
    if (isMine() || owner->isMine()) Drop();
    return;
  }
  transform().SetPosition(owner->transform().position() + vec3(0.0f, kCarryHeight, 0.0f));
}

void Flag::OnPlayerJoined() {
  if (!isMine()) return;
  MatchCharacter* owner = myOwner_.get();
  if (owner) {
    if (net::NetView* v = view()) v->RPC(this, "SetFlagBusy", net::Target::All, owner->ViewId());
  } else if (!isOnBase) {
    // A newcomer's flag stands on its base: tell it where this one lies.
    SendDropPlace();
  }
}

void Flag::BackToBase() {
  myOwner_ = nullptr;
  transform().SetLocalScale(baseScale_);
  isOnBase = true;
  transform().SetPosition(initPos_);
  if (auto* rb = gameObject().GetComponent<Rigidbody>()) {
    rb->useGravity = false;
    rb->isKinematic = true;
  }
}

}  // namespace roost
