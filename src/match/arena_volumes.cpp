/*
 * Reacts to colliders entering three kinds of trigger volume. The damage zone keeps a list of
 * receivers this peer owns, filled and pruned by the enter and exit events and worked through in
 * FixedUpdate. The floor and the jump scare act at once on entry and keep no list.
 */
#include "match/arena_volumes.h"

#include <algorithm>

#include "core/damage_contracts.h"
#include "core/inventory_item.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/layers.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/collider.h"

namespace roost {

ROOST_COMPONENT_IMPL(DamageZome)
ROOST_COMPONENT_IMPL(FloorTrigger)
ROOST_COMPONENT_IMPL(ScreamerTrigger)

namespace {
// The damage receiver of what touched a volume, when this peer owns it.
Component* OwnedReceiver(Collider& other) {
  GameObject& g = other.gameObject();
  auto* view = g.GetComponentInParent<net::NetView>();
  if (!view || !view->isMine()) return nullptr;
  IDamageReciver* r = g.GetComponentInParent<IDamageReciver>();
  // The list holds weak references to components, so the interface is cast across here and back
  // again in FixedUpdate. Without a receiver the result is null.
  return dynamic_cast<Component*>(r);
}
}  // namespace

void DamageZome::Describe(TypeBuilder<DamageZome>& t) {
  t.Field("damagePeriod", &DamageZome::damagePeriod).Field("damageVal", &DamageZome::damageVal);
}

void DamageZome::DropVanished() {
  std::erase_if(targets_, [](const Target& t) { return !t.receiver; });
}

void DamageZome::OnTriggerEnter(Collider& other) {
  DropVanished();
  // Only the owner damages its objects, so each peer tracks its own.
  if (Component* r = OwnedReceiver(other)) targets_.push_back({Weak<Component>(r), -10.0f});
}

void DamageZome::OnTriggerExit(Collider& other) {
  DropVanished();
  if (Component* r = OwnedReceiver(other))
    std::erase_if(targets_, [r](const Target& t) { return t.receiver.get() == r; });
}

void DamageZome::FixedUpdate() {
  if (targets_.empty()) return;
  const float now = static_cast<float>(context().time().timeSinceLevelLoad());
  for (Target& t : targets_) {
    Component* c = t.receiver.get();
    // Pruning happens only on enter and exit, so a receiver destroyed in between is still listed
    // and has to be skipped.
    if (!c) continue;
    // A new entry starts at -10, so with a period of 1 it is hurt on the next step: at time 3 the
    // gap is 13. It is then hurt again only after more than 1 second.
    if (now - t.lastDmgTime > damagePeriod) {
      if (auto* r = dynamic_cast<IDamageReciver*>(c)) r->Damage(damageVal, 0);
      t.lastDmgTime = now;
    }
  }
}

void FloorTrigger::OnTriggerEnter(Collider& other) {
  GameObject& g = other.gameObject();
  // Player colliders are left alone here; the rest is handled by the owning peer only.
  if (g.CompareTag("Player")) return;
  auto* view = g.GetComponentInParent<net::NetView>();
  if (!view || !view->isMine()) return;
  GameObject& root = view->gameObject();
  if (root.layer() == layer::Vehicles) {
    // Vehicles are dealt a large amount of damage rather than being removed here.
    if (auto* d = root.GetComponent<IDestroyable>()) d->ApplyDamage(10000.0f, 0);
    return;
  }
  // Owned objects that are neither vehicles nor inventory items fall through untouched.
  if (root.GetComponent<InventoryItem>()) net::NetworkService::For(context()).Destroy(&root);
}

void ScreamerTrigger::Describe(TypeBuilder<ScreamerTrigger>& t) {
  t.Field("audioSource", &ScreamerTrigger::audioSource)
      .Field("sound", &ScreamerTrigger::sound)
      .Field("screamObject", &ScreamerTrigger::screamObject)
      .Field("destroyDelay", &ScreamerTrigger::destroyDelay);
}

void ScreamerTrigger::OnTriggerEnter(Collider& other) {
  if (isTriggered || !other.gameObject().CompareTag("Player")) return;
  // Set before the effects, so more player colliders entering during the destroy delay do not
  // replay them.
  isTriggered = true;
  if (audioSource && !sound.empty()) audioSource->PlayOneShot(sound);
  if (screamObject) screamObject->SetActive(true);
  // The delay keeps this object, and anything parented to it, alive for a while after the scare
  // starts.
  context().Destroy(&gameObject(), destroyDelay);
}

}  // namespace roost
