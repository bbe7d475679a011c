/*
 * Registers the core component types in the shared type registry. A new core component that scenes
 * or templates name needs its own Add line here, or its name stays unknown to them.
 */
#include "core/core_types.h"

#include "core/data_model.h"
#include "core/device_content.h"
#include "core/inventory_item.h"
#include "core/localization.h"
#include "core/localized_label.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterCoreTypes() {
  TypeRegistry& t = Types();
  t.Add<ActiveOnStrongDevice>();
  t.Add<ContentOptimizer>();
  t.Add<DataModel>();
  t.Add<GPSController>();
  t.Add<InventoryItem>();
  t.Add<LocalStore>();
  t.Add<LocalizatioManager>();
  t.Add<LocalizedLabel>();
  t.Add<LocalizedLabel2>();
  t.Add<ShopItem>();
  t.Add<BootsShopItem>();
  t.Add<StorageController>();
}

}  // namespace roost
