/*
 * Connects the sandbox to the engine in two steps. RegisterSandboxTypes adds its components to the
 * type registry, and InstallSandbox hooks two events of a context. Objects instantiated over the
 * network are then checked for a character, and every scene load adds whichever panels and screens
 * that scene lacks.
 */
#include "sandbox/sandbox_types.h"

#include "character/character_motor.h"
#include "core/game_config.h"
#include "hud/game_window.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "sandbox/inventary_widget.h"
#include "sandbox/inventory_input_controller.h"
#include "sandbox/inventory_object.h"
#include "sandbox/load_saved_game_screen.h"
#include "sandbox/player_inventary_manager.h"
#include "sandbox/sign_label.h"
#include "screens/screen_manager.h"

namespace roost {

void RegisterSandboxTypes() {
  auto& t = Types();
  t.Add<InventoryObject>();
  t.Add<InventoryCarObject>();
  t.Add<InventoryMotoObject>();
  t.Add<SaveFixedRotation>();
  t.Add<ItemControl>();
  t.Add<InventoryConnectionLine>();
  t.Add<PlayerInventaryManager>();
  t.Add<InventaryWidget>();
  t.Add<SaveGamePanel>();
  t.Add<LoadSavedGameScreen>();
  t.Add<SignLabel>();
  t.Add<InventoryInputController>();
}

namespace {

struct SandboxHooks {
  bool installed = false;
};

void GiveManager(GameObject* g) {
  // The motor marks a character; one that already carries a manager is left alone, so a repeated
  // call adds no second one.
  if (!g || !g->GetComponent<CharacterMotor>() || g->GetComponent<PlayerInventaryManager>()) return;
  g->AddComponent<PlayerInventaryManager>();
}

}  // namespace

void InstallSandbox(Context& ctx) {
  SandboxHooks& hooks = ctx.Get<SandboxHooks>();
  // The flag lives in the context, so a second install in the same context adds no second set of
  // handlers.
  if (hooks.installed) return;
  hooks.installed = true;
  net::NetworkService::For(ctx).instantiated.Add([](GameObject* g) { GiveManager(g); });
  ctx.sceneLoaded.Add([&ctx](const std::string&) {
    ContextScope scope(ctx);
    // Runs before the placement check below, since the menu needs this screen whatever the game
    // mode allows.
    if (ScreenManager* sm = ScreenManager::instance(); sm && !sm->loadSavedGameScreen) LoadSavedGameScreen::Create(ctx);
    GameWindow* gw = GameWindow::instance();
    if (!gw || !GameConfigData::instance().IsItemPlacementAllowed()) return;
    if (!InventaryWidget::instance()) InventaryWidget::Create(ctx);
    // The search includes inactive children, because a closed pause panel would otherwise seem to
    // have no save panel and get another.
    if (gw->PausePanel && !gw->PausePanel->GetComponentInChildren<SaveGamePanel>(true))
      SaveGamePanel::Create(ctx, *gw->PausePanel);
  });
}

}  // namespace roost
