#pragma once
// The shop's and the ads' component types, and the hook that puts the shop,
// the free-coins screen and the ad pacer into a game.

namespace roost {

class Context;

struct ShopOptions {
  // Off: the ad service never offers an interstitial (rewarded videos stay).
  bool interstitials = true;
};

void RegisterShopTypes();
// Every scene with a menu gets the shop and the free-coins screen; every
// game gets the ad pacer. Idempotent.
void InstallShop(Context& ctx, const ShopOptions& options = {});

}  // namespace roost
