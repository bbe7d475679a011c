/*
 * Registers the shop and ad component types and adds a scene-loaded handler to the context. On a
 * scene load the handler ensures the ad pacer, then builds the shop and free-coins screens if
 * there is a screen manager.
 */
#include "shop/shop_types.h"

#include "platform/ads/ad_service.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "screens/screen_manager.h"
#include "shop/ads_controller.h"
#include "shop/free_money.h"
#include "shop/shop_controller.h"
#include "shop/shop_screen.h"

namespace roost {

void RegisterShopTypes() {
  RegisterAdTypes();
  TypeRegistry& t = Types();
  t.Add<ShopItemButton>();
  t.Add<GunPropsWidget>();
  t.Add<NotEnoughMoneyPanel>();
  t.Add<ShopController>();
  t.Add<ShopScreen>();
  t.Add<AdsController>();
  t.Add<FreeMoneyScreen>();
  t.Add<FreeMoney>();
  t.Add<FreeMoney1>();
}

namespace {
struct ShopHooks {
  bool installed = false;
};
}  // namespace

void InstallShop(Context& ctx, const ShopOptions& options) {
  ShopHooks& hooks = ctx.Get<ShopHooks>();
  // The flag lives in the context, so a second call adds no second handler, and its options are
  // not read either.
  if (hooks.installed) return;
  hooks.installed = true;
  if (auto* local = dynamic_cast<LocalAdService*>(&AdService::For(ctx)))
    local->interstitialsEnabled = options.interstitials;
  ctx.sceneLoaded.Add([&ctx](const std::string&) {
    ContextScope scope(ctx);
    AdsController::Ensure(ctx);
    if (!ScreenManager::instance()) return;
    ShopScreen::Create(ctx);
    FreeMoneyScreen::Create(ctx);
  });
}

}  // namespace roost
