/*
 * Carries the behaviour of placed objects: holding and release, use, sign text, breaking and
 * handover between players. Actions that must show for everyone go out as RPCs: Use and
 * ApplyDamage check locally and send, and UseRPC and StartBreakRPC do the work on the receiving
 * copies. Ownership decides who simulates the body and who may delete the object, while
 * _isSelected and holderViewId_ record the hold and decide whether an ownership request is
 * granted. The vehicle classes override the hold so that a seated driver counts as one. Two small
 * components at the end fix a sign's angle and time out a short-lived item.
 */
#include "sandbox/inventory_object.h"

#include <algorithm>

#include "character/character_motor.h"
#include "core/shop_item.h"
#include "hud/game_window.h"
#include "platform/anim/animator.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "sandbox/sandbox_sounds.h"

namespace roost {

ROOST_COMPONENT_IMPL(InventoryObject)
ROOST_COMPONENT_IMPL(InventoryCarObject)
ROOST_COMPONENT_IMPL(InventoryMotoObject)
ROOST_COMPONENT_IMPL(SaveFixedRotation)
ROOST_COMPONENT_IMPL(ItemControl)

void InventoryObject::Describe(TypeBuilder<InventoryObject>& t) {
  // The RPC names registered here are the strings passed to RPC() further down, so the two must be
  // changed together.
  t.Inherit<InventoryItem>()
      .Field("shouldDeselectAfterCreation", &InventoryObject::shouldDeselectAfterCreation)
      .Field("isPhysicsObject", &InventoryObject::isPhysicsObject)
      .Field("rb", &InventoryObject::rb)
      .Field("isSelectable", &InventoryObject::isSelectable)
      .Field("isUseObject", &InventoryObject::isUseObject)
      .Field("useDistance", &InventoryObject::useDistance)
      .Field("useAnimator", &InventoryObject::useAnimator)
      .Field("useAnimatorTrigger", &InventoryObject::useAnimatorTrigger)
      .Field("useAnimatorCloseTrigger", &InventoryObject::useAnimatorCloseTrigger)
      .Field("useAnimatorBool", &InventoryObject::useAnimatorBool)
      .Field("toggleAnimatorBool", &InventoryObject::toggleAnimatorBool)
      .Field("toggleChildObjectsActiveState", &InventoryObject::toggleChildObjectsActiveState)
      .Field("isOpenedByTrigger", &InventoryObject::isOpenedByTrigger)
      .Field("OnUse", &InventoryObject::OnUse)
      .Field("isUseText", &InventoryObject::isUseText)
      .Field("useTextTarget", &InventoryObject::useTextTarget)
      .Field("useTextTitle", &InventoryObject::useTextTitle)
      .Field("useTextDefaultValue", &InventoryObject::useTextDefaultValue)
      .Field("useTextMaxChars", &InventoryObject::useTextMaxChars)
      .Field("raycastGroundForSpawnPoint", &InventoryObject::raycastGroundForSpawnPoint)
      .Field("destroyOnShot", &InventoryObject::destroyOnShot)
      .Field("breakAnimator", &InventoryObject::breakAnimator)
      .Field("breakAnimatorTrigger", &InventoryObject::breakAnimatorTrigger)
      .Field("destroyDelaySeconds", &InventoryObject::destroyDelaySeconds)
      .Rpc("UseRPC", &InventoryObject::UseRPC)
      .Rpc("SetUseTextRPC", &InventoryObject::SetUseTextRPC)
      .Rpc("StartBreakRPC", &InventoryObject::StartBreakRPC);
}

net::NetView* InventoryObject::view() const { return gameObject().GetComponent<net::NetView>(); }

vec3 InventoryObject::Size() const {
  // The object's own box is preferred: its size times the scale doesn't depend on how the object
  // is turned. Another collider on the same object gives its bounds instead.
  if (auto* box = gameObject().GetComponent<BoxCollider>()) return box->size * transform().lossyScale();
  if (auto* c = gameObject().GetComponent<Collider>()) return c->bounds().size();
  // Objects built of several pieces: the box around every piece.
  std::vector<Collider*> parts = gameObject().GetComponentsInChildren<Collider>(true);
  if (parts.empty()) return vec3(1.0f);
  // Starts inside out, so the first piece replaces both corners whatever its position.
  vec3 lo(1e30f), hi(-1e30f);
  for (Collider* c : parts) {
    // Half extents: a piece that is not a box counts as a unit cube. For example, a box 2 wide
    // centred at x 1 spans 0 to 2, a mesh piece at x -1 spans -1.5 to -0.5, and the total width is
    // 3.5.
    vec3 e(0.5f);
    // Measured in the object's own frame, so a turned object has the same size.
    const vec3 center = glm::inverse(transform().rotation()) * (c->transform().position() - transform().position());
    if (auto* box = dynamic_cast<BoxCollider*>(c)) e = box->size * c->transform().lossyScale() * 0.5f;
    lo = glm::min(lo, center - e);
    hi = glm::max(hi, center + e);
  }
  return hi - lo;
}

std::string InventoryObject::icon() const {
  // A non-empty icon on the shop entry wins over the object's own itemIcon.
  if (auto* s = gameObject().GetComponent<ShopItem>(); s && !s->icon.empty()) return s->icon;
  return itemIcon;
}

bool InventoryObject::HasConcaveCollider() const {
  auto* m = gameObject().GetComponent<MeshCollider>();
  return m && !m->convex;
}

// Every object listens to the network service's shared event, so OnOwnershipRequest has to pick
// out the requests for its own view. The id is kept so OnDestroy can unsubscribe.
void InventoryObject::Awake() {
  SetUp();
  Weak<InventoryObject> self(this);
  ownershipSub_ = net::NetworkService::For(context()).ownershipRequested.Add([self](const net::OwnershipRequest& r) {
    if (InventoryObject* o = self.get()) o->OnOwnershipRequest(r);
  });
}

void InventoryObject::Start() {}

void InventoryObject::OnDestroy() {
  // An id of -1 means Awake never subscribed or the subscription was already removed.
  if (ownershipSub_ >= 0) net::NetworkService::For(context()).ownershipRequested.Remove(ownershipSub_);
  ownershipSub_ = -1;
  // The selection point a holder hung it from goes with it.
  if (GameObject* p = tempHitPoint.get()) context().Destroy(p);
}

void InventoryObject::SetUp() {
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  // A physics object reuses its body or gets one; an object not marked as physics loses any body
  // it came with, and rb is cleared with it.
  if (isPhysicsObject) {
    rb = body ? body : gameObject().AddComponent<Rigidbody>();
  } else if (body) {
    context().Destroy(static_cast<Component*>(body));
    rb = nullptr;
    return;
  }
  if (!rb) return;
  const bool mine = IsMine();
  // The owner's copy simulates. On the others the body is kinematic and without gravity, so local
  // physics doesn't pull against the position coming from the owner.
  rb->isKinematic = !mine;
  rb->useGravity = mine;
}

void InventoryObject::OnOwnershipRequest(const net::OwnershipRequest& r) {
  net::NetView* v = view();
  // Only the current owner answers, and only for this object's view.
  if (!v || r.view != v || !v->isMine()) return;
  // Granted only to a player who is not taking it out of someone else's
  // hands: a held object stays with its holder.
  if (isSelected() && holderViewId_ != 0) {
    // While the object is held, the request passes only if the requester owns the holder's view.
    // If that view can't be found, the answer is no.
    net::NetView* holder = net::NetworkService::For(context()).FindView(holderViewId_);
    if (!holder || holder->owner() != r.requester) return;
  } else if (isSelected()) {
    return;  // held without a known holder: a vehicle with someone in it
  }
  v->TransferOwnership(r.requester);
}

// ---- held and dropped --------------------------------------------------------------------------

void InventoryObject::Select() {
  _isSelected = true;
  // Kinematic while held, so gravity and collisions don't move it away from where the holder puts
  // it.
  if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) b->isKinematic = true;
}

// Also records who holds it; without that id OnOwnershipRequest refuses everyone while the object
// is selected.
void InventoryObject::Select(int32_t senderViewId) {
  Select();
  holderViewId_ = senderViewId;
}

// Lets the body move again whoever owns it. The overload below does so on the owner's copy alone
// and leaves the others kinematic.
void InventoryObject::Deselect() {
  _isSelected = false;
  holderViewId_ = 0;
  if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) {
    b->isKinematic = false;
    b->useGravity = true;
  }
}

void InventoryObject::Deselect(int32_t) {
  _isSelected = false;
  holderViewId_ = 0;
  if (Rigidbody* b = gameObject().GetComponent<Rigidbody>(); b && IsMine()) {
    b->isKinematic = false;
    b->useGravity = true;
  }
}

// Adds a body if there is none, so an object not marked as physics can be thrown too. Kinematic is
// cleared before the velocity is set, because a kinematic body is not carried along by its
// velocity.
void InventoryObject::Thow(const vec3& vel) {
  Rigidbody* b = gameObject().GetComponent<Rigidbody>();
  if (!b) b = gameObject().AddComponent<Rigidbody>();
  rb = b;
  b->isKinematic = false;
  b->useGravity = true;
  b->SetVelocity(vel);
}

void InventoryObject::OnCollisionExit(const Collision&) {
  // Bumping a copy that isn't ours can leave it drifting with local velocity. Each new contact end
  // restarts the wait, so the stop comes two seconds after the last one.
  if (IsMine()) return;
  if (fadeVelCrt.valid()) StopSequence(fadeVelCrt);
  fadeVelCrt = StartSequence(FadeVelocity());
}

Sequence InventoryObject::FadeVelocity() {
  if (!gameObject().GetComponent<Rigidbody>()) co_return;
  co_await WaitSeconds{2.0f};
  // Fetched again after the wait, since the body may have been removed meanwhile.
  if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) {
    b->SetVelocity(vec3(0.0f));
    b->SetAngularVelocity(vec3(0.0f));
  }
}

// ---- use ---------------------------------------------------------------------------------------

bool InventoryObject::CanUse(CharacterMotor& user) {
  if (!isUseObject) return false;
  // Measured between the two origins, not surfaces, and the limit is included: with the default
  // 4.5, a user at exactly 4.5 can use it and one at 4.6 can't.
  return glm::length(user.transform().position() - transform().position()) <= useDistance;
}

// The distance is checked on the user's side before sending; UseRPC itself does not measure it
// again.
void InventoryObject::Use(CharacterMotor& user) {
  if (!CanUse(user)) return;
  if (net::NetView* v = view()) v->RPC("UseRPC", net::Target::All, user.ViewId());
}

// Two separate kinds of use. A writable object opens a prompt for one player and returns, so
// toggles, animation and OnUse are skipped; any other object runs those on each peer that receives
// the call.
void InventoryObject::UseRPC(int32_t userViewId, const net::CallInfo& info) {
  net::NetworkService& net = net::NetworkService::For(context());
  if (isUseText) {
    // Only the player whose character it is gets the prompt, and only when
    // that player sent the call.
    net::NetView* user = net.FindView(userViewId);
    if (!user || !user->isMine()) return;
    if (info.sender != 0 && info.sender != user->owner()) return;
    Text* label = UseTextLabel();
    // The prompt opens with the sign's present text, or with the default when the label is missing
    // or empty.
    std::string start = label && !label->text.empty() ? label->text : useTextDefaultValue;
    GameWindow* w = GameWindow::instance();
    if (!w) return;
    // The prompt can stay open after the object is destroyed; text submitted then is dropped.
    Weak<InventoryObject> self(this);
    w->OpenUseTextUI(useTextTitle, start, useTextMaxChars, [self](const std::string& text) {
      if (InventoryObject* o = self.get()) o->OnUseTextSubmitted(text);
    });
    return;
  }
  if (toggleChildObjectsActiveState)
    for (Transform* child : transform().children()) child->gameObject().SetActive(!child->gameObject().activeSelf());
  if (useAnimator) {
    // With both triggers set, uses alternate: the first fires the open trigger and sets
    // isOpenedByTrigger, the second fires the close trigger and clears it. With no close trigger,
    // the same one fires each time.
    if (!useAnimatorTrigger.empty() && !useAnimatorCloseTrigger.empty()) {
      useAnimator->SetTrigger(isOpenedByTrigger ? useAnimatorCloseTrigger : useAnimatorTrigger);
      isOpenedByTrigger = !isOpenedByTrigger;
    } else if (!useAnimatorTrigger.empty()) {
      useAnimator->SetTrigger(useAnimatorTrigger);
    }
  }
  InvokeCalls(OnUse, gameObject());
}

// An explicitly linked label wins; otherwise a Text found among the children is used. May return
// null, which both callers handle.
Text* InventoryObject::UseTextLabel() {
  if (useTextTarget) return useTextTarget;
  return gameObject().GetComponentInChildren<Text>(true);
}

std::string InventoryObject::CleanSignText(const std::string& text, int maxChars) {
  // Labels read "<b>" and friends as markup; a sign shows what was typed.
  std::string plain;
  plain.reserve(text.size());
  for (char c : text) {
    // Where char is signed, the bytes of non-English letters are negative and would count as
    // control characters. As unsigned they are 0x80 or more and are kept.
    const unsigned char u = static_cast<unsigned char>(c);
    // Drops the brackets, not what is between them: "<b>Hi</b>" becomes "bHi/b". The cut to
    // maxChars comes after this, so dropped characters don't use up the limit.
    if (c == '<' || c == '>' || u < 0x20 || u == 0x7f) continue;
    plain.push_back(c);
  }
  return GameWindow::CutToChars(plain, maxChars);
}

// Sends the text to everyone and leaves the label alone here; it changes when SetUseTextRPC
// arrives.
void InventoryObject::OnUseTextSubmitted(const std::string& text) {
  const std::string cut = CleanSignText(text, useTextMaxChars);
  if (net::NetView* v = view()) v->RPC("SetUseTextRPC", net::Target::All, cut);
}

void InventoryObject::SetUseTextRPC(const std::string& text, const net::CallInfo&) {
  Text* label = UseTextLabel();
  if (!label) return;
  // Cut again here: the sender's own cut is not to be trusted.
  label->SetText(CleanSignText(text, useTextMaxChars));
}

// ---- damage and breaking -----------------------------------------------------------------------

void InventoryObject::ApplyDamage(float val, int32_t fromWhom) {
  // Objects that don't break on a shot take the base class's damage path. For the rest the amount
  // is ignored, and one hit starts the break.
  if (!destroyOnShot) return InventoryItem::ApplyDamage(val, fromWhom);
  if (isBreaking) return;
  net::NetView* v = view();
  if (!v) return;
  net::NetworkService& net = net::NetworkService::For(context());
  if (!v->isMine())
    if (net::NetView* attacker = net.FindView(fromWhom)) v->TransferOwnership(attacker->owner());
  v->RPC("StartBreakRPC", net::Target::All);
}

// Without this check, a destroy call arriving during a break would cut short the animation and the
// delay.
void InventoryObject::DestroySelfR(const net::CallInfo& info) {
  if (isBreaking) return;  // a break removes it on its own time
  InventoryItem::DestroySelfR(info);
}

void InventoryObject::StartBreakRPC(const net::CallInfo&) {
  // Only an object that breaks from any shot may be made to break by a
  // call; the others lose hit points on their owner first.
  if (isBreaking || !destroyOnShot) return;
  isSelectable = false;
  isBreaking = true;
  // The body is frozen because the collider is switched off next; with gravity still on, the
  // object would sink through the ground while its break animation plays.
  if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) {
    b->isKinematic = true;
    b->useGravity = false;
  }
  if (Collider* c = gameObject().GetComponent<Collider>()) c->SetEnabled(false);
  // A linked break animator is preferred, then one found among the children. With neither, the
  // object still makes its sound and is removed after the delay.
  Animator* a = breakAnimator ? breakAnimator : gameObject().GetComponentInChildren<Animator>(true);
  if (a && !breakAnimatorTrigger.empty()) a->SetTrigger(breakAnimatorTrigger);
  SandboxSounds::Play(context(), SandboxSounds::kBreak, transform().position());
  StartSequence(RemoveAfterBreak());
}

// Runs on each peer that received the break, but only an owner deletes. A peer that isn't the
// owner asks for the object, waits half a second for the answer and deletes it if the request went
// through. This still clears the object when the previous owner didn't.
Sequence InventoryObject::RemoveAfterBreak() {
  co_await WaitSeconds{destroyDelaySeconds};
  net::NetView* v = view();
  if (!v) co_return;
  if (!v->isMine()) {
    v->RequestOwnership();
    co_await WaitSeconds{0.5f};
  }
  // The view is fetched again because the object's state may have changed during the half second.
  if ((v = view()) && v->isMine()) net::NetworkService::For(context()).Destroy(&gameObject());
}

// ---- vehicles ----------------------------------------------------------------------------------

void InventoryCarObject::Describe(TypeBuilder<InventoryCarObject>& t) { t.Inherit<InventoryObject>(); }
void InventoryMotoObject::Describe(TypeBuilder<InventoryMotoObject>& t) { t.Inherit<InventoryCarObject>(); }

ISittableVehicle* InventoryCarObject::MyCar() { return gameObject().GetComponent<ISittableVehicle>(); }

// An occupied vehicle counts as held even though nobody picked it up. holderViewId_ is then 0, and
// OnOwnershipRequest turns requests down, so a vehicle can't be taken from under its driver.
bool InventoryCarObject::isSelected() const {
  auto* car = gameObject().GetComponent<ISittableVehicle>();
  return _isSelected || (car && !car->IsFreeForSit());
}

// Unlike the base version, leaves the body alone; the overload with a sender freezes it.
void InventoryCarObject::Select() {
  if (isSelectable) _isSelected = true;
}

void InventoryCarObject::Select(int32_t senderViewId) {
  if (!isSelectable) return;
  _isSelected = true;
  holderViewId_ = senderViewId;
  // The hold is recorded even if the sender's view is unknown here, but the body is frozen only
  // when that view is found.
  if (net::NetworkService::For(context()).FindView(senderViewId))
    if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) {
      b->isKinematic = true;
      b->useGravity = false;
    }
}

void InventoryCarObject::Deselect() {
  _isSelected = false;
  holderViewId_ = 0;
}

// Release does not look at isSelectable, so a vehicle made unselectable while held can still be
// let go. The body is freed under the same condition that froze it, whether or not this peer owns
// it.
void InventoryCarObject::Deselect(int32_t senderViewId) {
  _isSelected = false;
  holderViewId_ = 0;
  if (net::NetworkService::For(context()).FindView(senderViewId))
    if (Rigidbody* b = gameObject().GetComponent<Rigidbody>()) {
      b->isKinematic = false;
      b->useGravity = true;
    }
}

// ---- small companions --------------------------------------------------------------------------

void SaveFixedRotation::Describe(TypeBuilder<SaveFixedRotation>& t) {
  t.Field("fixedRotationZ", &SaveFixedRotation::fixedRotationZ);
}

void SaveFixedRotation::LateUpdate() {
  vec3 e = transform().localEulerAngles();
  // Skips the write when the angle already matches; x and y are passed back as they were read.
  if (e.z == fixedRotationZ) return;
  e.z = fixedRotationZ;
  transform().SetLocalEulerAngles(e);
}

void ItemControl::Describe(TypeBuilder<ItemControl>& t) {
  t.Field("mat", &ItemControl::mat)
      .Field("tex", &ItemControl::tex)
      .Field("coll", &ItemControl::coll)
      .Field("waitTime", &ItemControl::waitTime)
      .Method("InitBullet", &ItemControl::InitBullet)
      .Method("ChangeTextureRandom", &ItemControl::ChangeTextureRandom);
}

// Turns the collider on and starts the countdown; after waitTime seconds DestroyCrt turns it off
// and destroys the whole object, not just this component.
void ItemControl::InitBullet() {
  if (coll) coll->SetEnabled(true);
  DestroyItem(waitTime);
}

void ItemControl::DestroyItem(float wait) { StartSequence(DestroyCrt(wait)); }

Sequence ItemControl::DestroyCrt(float wait) {
  co_await WaitSeconds{wait};
  if (coll) coll->SetEnabled(false);
  context().Destroy(&gameObject());
}

void ItemControl::ChangeTexture(int idx) {
  if (!mat || tex.empty()) return;
  // An index out of range falls back to the first texture: with 3 textures, both -1 and 3 give 0.
  if (idx < 0 || idx >= static_cast<int>(tex.size())) idx = 0;
  mat->texture = tex[static_cast<size_t>(idx)];
}

void ItemControl::ChangeTextureRandom() {
  // Returns before drawing a number, so an empty list neither asks for an empty range nor uses up
  // a random value.
  if (tex.empty()) return;
  ChangeTexture(context().random().Range(0, static_cast<int>(tex.size())));
}

}  // namespace roost
