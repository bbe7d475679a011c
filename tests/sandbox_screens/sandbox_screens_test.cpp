// The sandbox on screen at 1280 x 720: the inventory open over Plains, and a
// small built scene (a house, a door, a lit lamp, a sign with its text,
// fences and crates) with the rooster carrying a crate in third person. The
// pictures are checked where the inventory's window and the sign stand; with
// ROOST_KEEP_SHOTS=<folder> they are kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <imgui.h>

#include "boot/game_boot.h"
#include "camera_input/car_or_player_switcher.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "hud/game_window.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/template_library.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/window.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "sandbox/inventary_widget.h"
#include "sandbox/inventory_object.h"
#include "sandbox/player_inventary_manager.h"
#include "support/windowed_game.h"

using namespace roost;

namespace {

class SandboxScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(1280, 720, "Builder")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(OpenOfflineRoom(GameMode::Sandbox, MapID::Plains));
  }
  void TearDown() override { Close(); }
  PlayerInventaryManager* manager() { return PlayerInventaryManager::Local(*ctx); }
  InventoryObject* Place(const char* name, vec3 at, float yaw) {
    ContextScope s(*ctx);
    GameObject* proto = ctx->templates().Prototype(name);
    if (!proto || !manager()->CreateItem(proto->GetComponent<InventoryObject>())) return nullptr;
    InventoryObject* o = manager()->lastCreated.get();
    manager()->DeselectCurrentItem();
    o->transform().SetPosition(at);
    o->transform().SetRotation(mathf::Euler(0, yaw, 0));
    return o;
  }
};

}  // namespace

TEST_F(SandboxScreens, TheInventoryOverTheMapAndASmallBuiltScene) {
  Frames(20);
  GameController* gc = GameController::instance(*ctx);
  ASSERT_TRUE(gc && gc->ourPlayer());
  {
    ContextScope s(*ctx);
    if (CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx); sw && gc->cameraMode != CameraMode::TPS)
      sw->TottleCameras();
    GameWindow::instance()->OnInventoryBtn();
  }
  Frames(10);
  {
    ContextScope s(*ctx);
    ASSERT_TRUE(InventaryWidget::instance()->isOpen());
  }
  Bitmap inv = Shoot("sandbox_inventory");
  // The window's dark panel in the middle of the screen.
  const uint8_t* mid = inv.Pixel(640, 720 - 1 - 470);
  EXPECT_LT(mid[0] + mid[1] + mid[2], 200);

  {
    ContextScope s(*ctx);
    InventaryWidget::instance()->CloseWidget();
  }
  // A small yard in front of the rooster.
  vec3 me, fwd, right;
  {
    ContextScope s(*ctx);
    Transform& t = gc->ourPlayer()->transform();
    me = t.position();
    fwd = glm::normalize(vec3(t.forward().x, 0, t.forward().z));
    right = glm::normalize(vec3(t.right().x, 0, t.right().z));
  }
  const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
  auto at = [&](float r, float f) { return me + right * r + fwd * f; };
  Place("House", at(-5, 14), yaw + 180);
  Place("Door", at(-5, 11.4f), yaw);
  Place("Fence", at(2.5f, 10), yaw);
  Place("Fence", at(5.5f, 10), yaw);
  Place("Crate", at(3, 7) + vec3(0, 0.6f, 0), yaw + 20);
  Place("Crate", at(3.6f, 8) + vec3(0, 0.6f, 0), yaw);
  Place("Barrel", at(-2.5f, 6) + vec3(0, 0.5f, 0), yaw);
  InventoryObject* lamp = Place("Lamp", at(3.6f, 4.5f) + vec3(0, 0.3f, 0), yaw);
  InventoryObject* sign = Place("Sign", at(1.6f, 5), yaw);
  InventoryObject* door = nullptr;
  ASSERT_TRUE(lamp && sign);
  {
    ContextScope s(*ctx);
    for (InventoryObject* o : ctx->FindObjectsOfType<InventoryObject>())
      if (o->prefabName() == "Door") door = o;
    CharacterMotor* c = dynamic_cast<CharacterMotor*>(gc->ourPlayer());
    for (InventoryObject* o : {lamp, door}) {
      vec3 keep = o->transform().position();
      o->transform().SetPosition(c->transform().position());
      o->Use(*c);
      o->transform().SetPosition(keep);
    }
    sign->OnUseTextSubmitted("Rooster Farm");
  }
  Frames(30);
  {
    ContextScope s(*ctx);
    EXPECT_EQ(sign->UseTextLabel()->text, "Rooster Farm");
  }
  Shoot("sandbox_yard");
  // And a crate in the rooster's hands, with a touch screen's controls.
  {
    ContextScope s(*ctx);
    ctx->Get<Input>().SetTouchSupported(true);
    GameObject* proto = ctx->templates().Prototype("Crate");
    ASSERT_TRUE(manager()->CreateItem(proto->GetComponent<InventoryObject>()));
  }
  Frames(60);
  {
    ContextScope s(*ctx);
    EXPECT_NE(manager()->held(), nullptr);
  }
  Bitmap scene = Shoot("sandbox_carrying");
  EXPECT_EQ(scene.width, 1280);
}
