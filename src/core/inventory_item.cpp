/*
 * Keeps the hit points of a placed object and removes it when they run out, across its networked
 * copies. A hit on a copy owned elsewhere travels as ApplyDamageR, and the owner feeds it back
 * into ApplyDamage. Once the points are gone the owner sends DestroySelfR, which again acts only
 * on the owner's copy.
 */
#include "core/inventory_item.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"

namespace roost {

ROOST_COMPONENT_IMPL(InventoryItem)

void InventoryItem::Describe(TypeBuilder<InventoryItem>& t) {
  // The two Rpc strings must equal the names passed to RPC further down.
  t.Field("id", &InventoryItem::id)
      .Field("categoryId", &InventoryItem::categoryId)
      .Field("category", &InventoryItem::category)
      .Field("hp", &InventoryItem::hp)
      .Field("_prefabName", &InventoryItem::_prefabName)
      .Field("itemIcon", &InventoryItem::itemIcon)
      .Rpc("DestroySelfR", &InventoryItem::DestroySelfR)
      .Rpc("ApplyDamageR", &InventoryItem::ApplyDamageR);
}

// For example, "Wood Box(Clone)" becomes "WoodBox"; the loop removes repeated suffixes too.
std::string InventoryItem::StripCloneAndSpaces(const std::string& name) {
  std::string s = name;
  static const std::string clone = "(Clone)";
  for (size_t at = s.find(clone); at != std::string::npos; at = s.find(clone)) s.erase(at, clone.size());
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string InventoryItem::prefabName() const {
  return _prefabName.empty() ? StripCloneAndSpaces(gameObject().name) : _prefabName;
}

bool InventoryItem::IsMine() const {
  const net::NetView* v = gameObject().GetComponent<net::NetView>();
  // An object without a network view counts as the player's own.
  return !v || v->isMine();
}

void InventoryItem::ApplyDamage(float val, int32_t) {
  net::NetView* v = gameObject().GetComponent<net::NetView>();
  if (v && !v->isMine()) {
    // The owner keeps the hit points: it alone decides the object is gone.
    v->RPC("ApplyDamageR", net::Target::All, val);
    return;
  }
  hp -= val;
  if (hp <= 0.0f && v) v->RPC("DestroySelfR", net::Target::All);
}

void InventoryItem::ApplyDamageR(float val, const net::CallInfo&) {
  // Any player may hurt an object, as any player may shoot it; only the
  // owner's copy counts.
  if (!IsMine() || !(val > 0.0f)) return;
  // The negated comparison above also turns away NaN, which would otherwise spoil hp for good. As
  // this copy is the owner's, ApplyDamage subtracts here and does not send the call again.
  ApplyDamage(val, 0);
}

void InventoryItem::DestroySelfR(const net::CallInfo&) {
  net::NetView* v = gameObject().GetComponent<net::NetView>();
  if (!v || !v->isMine() || hp > 0.0f) return;  // the owner's own hit points must agree
  net::NetworkService::For(context()).Destroy(&gameObject());
}

}  // namespace roost
