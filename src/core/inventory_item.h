#pragma once
// The base of every placeable sandbox template. The catalogue numbers every
// one at start-up (its place in its category, the category, the template
// name); saved games and network spawning name sandbox objects by these
// values. The sandbox folder builds the behaviour on top of it.

#include <cstdint>
#include <string>

#include "core/damage_contracts.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

namespace net {
struct CallInfo;
}

class InventoryItem : public Component, public IDestroyable {
  ROOST_COMPONENT(InventoryItem)

 public:
  uint8_t id = 0;
  uint8_t categoryId = 0;
  InventoryCategoryType category = InventoryCategoryType::Props;
  float hp = 50.0f;
  std::string _prefabName;
  std::string itemIcon;

  static void Describe(TypeBuilder<InventoryItem>& t);

  // The explicit template name, else the object's name without "(Clone)"
  // and without spaces.
  std::string prefabName() const;
  static std::string StripCloneAndSpaces(const std::string& name);

  // IDestroyable. Hit points are the owner's: a hit on another copy is
  // passed to the owner, which removes the object once they are gone.
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float) override {}
  virtual void DestroySelfR(const net::CallInfo& info);
  void ApplyDamageR(float val, const net::CallInfo& info);

 protected:
  bool IsMine() const;
};

}  // namespace roost
