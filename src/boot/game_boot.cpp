#include "boot/game_boot.h"

#include "bots/bot_manager.h"
#include "bots/bots_types.h"
#include "character/character_types.h"
#include "core/game_settings.h"
#include "editor/editor_types.h"
#include "hud/hud_types.h"
#include "menus/menus_types.h"
#include "npc/bodyguard_types.h"
#include "npc/npc_types.h"
#include "npc/zombie_types.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_types.h"
#include "platform/engine/context.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/nav/register_nav_types.h"
#include "platform/net/net_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics_types.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"
#include "platform/render/texture_library.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"
#include "rooms/rooms_types.h"
#include "sandbox/sandbox_types.h"
#include "services/services_types.h"
#include "shop/shop_types.h"
#include "vehicles/vehicles_types.h"
#include "weapons/weapons_types.h"

namespace roost {

void RegisterAllTypes() {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  net::RegisterNetTypes();
  RegisterRenderTypes();
  RegisterAudioTypes();
  RegisterUiTypes();
  RegisterCharacterTypes();
  RegisterHudTypes();
  RegisterWeaponsTypes();
  RegisterVehiclesTypes();
  RegisterRoomsTypes();
  RegisterMenusTypes();
  RegisterEditorTypes();
  RegisterNpcTypes();
  RegisterSandboxTypes();
  RegisterZombieTypes();
  RegisterBodyguardTypes();
  RegisterServicesTypes();
  RegisterBotsTypes();
  RegisterShopTypes();
}

void BootGame(Context& ctx, const GameBootOptions& options) {
  RegisterAllTypes();
  InstallSandbox(ctx);
  InstallBots(ctx);
  InstallShop(ctx, {.interstitials = options.interstitialAds});
  ctx.Get<GameSettings>().isDevelopmentBuild = options.dev;
  ctx.Get<Analytics>().SetFolder(options.dataDir);

  PreferenceStore& prefs = ctx.Get<PreferenceStore>();
  prefs.SetWarningSink([&ctx](std::string_view line) { ctx.log().Warning(line); });
  if (options.dataDir.empty())
    prefs.OpenInMemory();
  else
    prefs.Open(options.dataDir);

  // The back ends join the frame loop on first use.
  ctx.Get<Input>();
  ctx.Get<Gamepad>();
  RenderSystem& render = RenderSystem::For(ctx);
  UiSystem& ui = ctx.Get<UiSystem>();
  AudioSystem::For(ctx);
  // The walkable mesh is built as each scene loads, so the world must be in
  // the loop before the first map: joined on first use, it missed the load
  // it was asked about and had no mesh until someone built it by hand.
  NavMeshWorld::Of(ctx);

  // Interface images by name come from the renderer's textures.
  ui.sprites().SetLoader([&ctx](std::string_view name, Sprite& out) {
    RenderSystem& r = RenderSystem::For(ctx);
    std::shared_ptr<const Bitmap> img = r.textures().Get(name);
    if (!img) return false;
    out.texture = r.renderer().UiTextureId(img.get());
    out.size = vec2(static_cast<float>(img->width), static_cast<float>(img->height));
    return true;
  });
  // Blob shadows lie on whatever the physics finds below them.
  PhysicsWorld& physics = PhysicsWorld::Of(ctx);
  render.SetGroundProbe([&physics](const vec3& from, float maxDistance, vec3& hit, vec3& normal) {
    RaycastHit h;
    if (!physics.Raycast(from, vec3(0, -1, 0), h, maxDistance, layermask::DefaultRaycastLayers, QueryTriggers::Ignore))
      return false;
    hit = h.point;
    normal = h.normal;
    return true;
  });
}

void ShutdownGame(Context& ctx) {
  if (PreferenceStore* p = ctx.TryGet<PreferenceStore>()) p->Close();
}

}  // namespace roost
