#pragma once
// Marks a placeable sandbox template. The catalogue numbers every one at
// start-up (its place in its category, the category, the template name);
// saved games and network spawning name sandbox objects by these values.

#include <cstdint>
#include <string>

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class InventoryObject : public Component {
  ROOST_COMPONENT(InventoryObject)

 public:
  uint8_t id = 0;
  uint8_t categoryId = 0;
  InventoryCategoryType category = InventoryCategoryType::Props;
  std::string templateName;
  std::string icon;

  static void Describe(TypeBuilder<InventoryObject>& t);
};

}  // namespace roost
