// The overlays on screen after a hit in an offline match at 1280 x 720: a
// damage number over the hit ahead, an arrow toward an attacker on the
// right, the flash-free view and the shortened health bar. The picture is
// checked where the arrow and the number are drawn; with
// ROOST_KEEP_SHOTS=<folder> it is kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <unistd.h>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "hud/damage_fx_widget.h"
#include "hud/hip_points_widget.h"
#include "hud/hud_manager.h"
#include "match/game_controller.h"
#include "match/hud_link.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"

using namespace roost;

namespace {

// A vehicle with a driver, as the vehicles will offer it to the overlays.
class ParkedCar : public Component, public IHudVehicle {
  ROOST_COMPONENT(ParkedCar)
 public:
  MatchCharacter* driver = nullptr;
  int32_t HudViewId() const override { return 951; }
  Transform* HudPivot() const override { return &const_cast<ParkedCar*>(this)->transform(); }
  MatchCharacter* HudDriver() const override { return driver; }
  float HudHealth() const override { return 30.0f; }
  float HudMaxHealth() const override { return 100.0f; }
};
ROOST_COMPONENT_IMPL(ParkedCar)

class HudScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(1280, 720)) GTEST_SKIP() << "no display";
  }
  void TearDown() override { Close(); }
  CharacterMotor* PlayOffline() {
    CharacterMotor* me = WindowedGame::PlayOffline(GameMode::PvP, MapID::Dust);
    ContextScope s(*ctx);
    if (!me) return nullptr;
    me->PlaceAt(me->transform().position(), mathf::Euler(0, 0, 0));
    me->TargetAndLookPoint = me->transform().position() + vec3(0, 1.5f, 100);
    Frames(10);
    return me;
  }
  // A pixel at a screen point (y up).
  static const uint8_t* At(const Bitmap& img, vec2 p) {
    return img.Pixel(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y));
  }
};

TEST_F(HudScreens, AfterAHitTheNumberFloatsOverTheHitAndTheArrowPointsAtTheShooter) {
  CharacterMotor* me = PlayOffline();
  ASSERT_NE(me, nullptr);
  ContextScope s(*ctx);

  // Someone on our right shoots us for 25, and our own shot lands ahead.
  GameObject* shooter = ctx->CreateObject("Shooter");
  shooter->transform().SetPosition(me->transform().position() + vec3(8, 0, 0));
  auto* view = shooter->AddComponent<net::NetView>();
  view->viewID = 900;
  net::NetworkService::For(*ctx).Register(*view);
  me->ApplyDamage(25.0f, 900);
  Camera* cam = Camera::main(*ctx);
  ASSERT_NE(cam, nullptr);
  const vec3 hit = cam->transform().position() + cam->transform().forward() * 6.0f + cam->transform().right() * 0.6f;
  HUDManager::instance()->ShowTextDamage(25.0f, hit);
  Frames(4);

  Bitmap img = Shoot("hit_overlays");
  // The number: orange near where the hit projects, a little risen.
  const vec3 at = cam->WorldToScreenPoint(hit);
  bool orange = false;
  for (int dy = 0; dy < 60 && !orange; dy += 2)
    for (int dx = -40; dx <= 40 && !orange; dx += 2) {
      const uint8_t* p = At(img, vec2(at.x + dx, at.y + dy));
      orange = p[0] > 200 && p[1] > 70 && p[1] < 150 && p[2] < 90;
    }
  EXPECT_TRUE(orange) << "the damage number in its orange";
  // The arrow: red on the right of the screen centre, at the ring's radius.
  auto* fx = ctx->FindObjectOfType<DamageFXWidget>();
  ASSERT_EQ(fx->FXList.size(), 1u);
  RectTransform* tip = fx->FXList[0].obj->transform().Find("Tip")->gameObject().GetComponent<RectTransform>();
  const vec2 c = tip->screenCenter();
  EXPECT_GT(c.x, 1280 * 0.5f + 100) << "right of the centre";
  EXPECT_NEAR(c.y, 720 * 0.5f, 40);
  const uint8_t* p = At(img, c);
  EXPECT_GT(p[0], 180);
  EXPECT_LT(p[1], 120);
  // The health bar is shorter and reads 45.
  HipPointsWidget* bar = HipPointsWidget::instance();
  EXPECT_EQ(bar->valueLabel->text, "45");
}

}  // namespace

TEST_F(HudScreens, AnOccupiedVehicleCarriesItsDriversNameAndAFallFlashesTheScreen) {
  CharacterMotor* me = PlayOffline();
  ASSERT_NE(me, nullptr);
  ContextScope s(*ctx);
  Camera* cam = Camera::main(*ctx);
  GameObject* crate =
      ctx->Instantiate("Crate", cam->transform().position() + cam->transform().forward() * 7.0f - vec3(0, 1.2f, 0));
  ASSERT_NE(crate, nullptr);
  auto* car = crate->AddComponent<ParkedCar>();
  car->driver = me;
  HUDManager::instance()->CreateCarTeamIndicator(*car);
  Frames(5);
  ASSERT_NE(HUDManager::instance()->LabelOf(951), nullptr);
  Bitmap before = Shoot("vehicle_label_before_flash");
  me->ApplyDamage(10.0f, -1);
  for (int i = 0; i < 18; ++i) window->RunFrame(1.0f / 60);
  auto* fx = ctx->FindObjectOfType<DamageFXWidget>();
  EXPECT_TRUE(fx->FXList.empty());
  EXPECT_TRUE(fx->rangeDmgFXImg->gameObject().activeSelf());
  Bitmap img = Shoot("vehicle_label_and_flash");
  // The sky above the label is lighter under the flash than it was before
  // the fall, whatever the screen effects make of the sky's own colour.
  const uint8_t* sky = At(img, vec2(640, 620));
  const uint8_t* was = At(before, vec2(640, 620));
  EXPECT_GT(sky[0] + sky[1] + sky[2], was[0] + was[1] + was[2] + 15) << "washed towards white";
}
