/*
 * Holds a gun's catalogue entry as plain data, with field lists that tie data names to members for
 * the record codec. GunInfo owns a list of GunParams, and its accessors pass on figures from that
 * list.
 */
#pragma once
// Catalogue parameters of a gun, looked up by its shop id. Upgrade levels
// exist in the data but never change a weapon: every figure reads the first
// entry.

#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/mathf.h"
#include "platform/engine/record_codec.h"

namespace roost {

// A forward declaration is enough, because GunInfo holds just a pointer to it.
class ShopItem;

struct GunParams {
  float damage = 0.0f;
  float damagePerSecond = 0.0f;
  float firerate = 0.0f;
  float accurancy = 0.0f;
  int upgradePrice = 0;
  // The strings are separate from the member names: renaming a member leaves the data name alone,
  // while changing a string changes the name the data must use.
  static void Describe(RecordBuilder<GunParams>& r) {
    r.Field("damage", &GunParams::damage)
        .Field("damagePerSecond", &GunParams::damagePerSecond)
        .Field("firerate", &GunParams::firerate)
        .Field("accurancy", &GunParams::accurancy)
        .Field("upgradePrice", &GunParams::upgradePrice);
  }
};

struct GunInfo {
  int price = 0;
  bool isFreeItem = false;
  std::string gunId;
  BulletType bulletType = BulletType::GunBullet;
  std::string gunIcon;
  // Left out of Describe, so it is not among the described data, and this struct never deletes it.
  ShopItem* myShopItem = nullptr;  // set when a weapon first reads its entry
  std::vector<GunParams> gunParams;
  vec3 errorDelta{0.0f};
  std::string gunTitle;

  static void Describe(RecordBuilder<GunInfo>& r) {
    r.Field("price", &GunInfo::price)
        .Field("isFreeItem", &GunInfo::isFreeItem)
        .Field("gunId", &GunInfo::gunId)
        .Field("bulletType", &GunInfo::bulletType)
        .Field("gunIcon", &GunInfo::gunIcon)
        .Field("gunParams", &GunInfo::gunParams)
        .Field("errorDelta", &GunInfo::errorDelta)
        .Field("gunTitle", &GunInfo::gunTitle);
  }

  // The empty test comes first because indexing an empty vector is undefined; a gun without
  // parameters reports zero.
  float damage() const { return gunParams.empty() ? 0.0f : gunParams[0].damage; }
  float damagePerSec() const { return gunParams.empty() ? 0.0f : gunParams[0].damagePerSecond; }
  float firerate() const { return gunParams.empty() ? 0.0f : gunParams[0].firerate; }
  float accurancy() const { return gunParams.empty() ? 0.0f : gunParams[0].accurancy; }
  int currentUpgradePrice() const { return gunParams.empty() ? 0 : gunParams[0].upgradePrice; }
  int maxUpgradeLevel() const { return static_cast<int>(gunParams.size()); }
  int currentLevel() const { return 0; }
  void SetCurrentLevel(int) {}
  // With the level fixed at 0, a gun stands on its last level only when it has exactly one entry;
  // none or several give false.
  bool isFullyUpgraded() const { return gunParams.size() == 1; }
  void UpgradeSelf() {}
};

}  // namespace roost
