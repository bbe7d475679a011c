// Combat effects at 1280 x 720: a grenade blast inside the house on
// VanduHouse, in first person, lights the walls and floor around it for a
// moment and they are dark again once its light has faded; in third person a
// grenade thrown with G comes down and bursts on the aim point. With ROOST_KEEP_SHOTS=<folder> the pictures are kept
// there to look at.

#include <gtest/gtest.h>

#include "camera_input/game_input_controller.h"
#include "camera_input/tps_camera.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/physics/box_collider.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

using namespace roost;

namespace {

class WeaponsScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(1280, 720)) GTEST_SKIP() << "no display";
  }
  void TearDown() override { Close(); }
  CharacterMotor* PlayOffline(MapID map) { return WindowedGame::PlayOffline(GameMode::PvP, map); }
  // Summed brightness of the left and right quarters of the picture, where
  // the blast's particles do not reach but its light does.
  static double Sides(const Bitmap& img) {
    double sum = 0.0;
    for (int y = img.height / 4; y < img.height; y += 4)
      for (int x = 0; x < img.width; x += 4) {
        if (x > img.width / 4 && x < img.width * 3 / 4) continue;
        const uint8_t* p = img.Pixel(x, y);
        sum += p[0] + p[1] + p[2];
      }
    return sum;
  }
};

TEST_F(WeaponsScreens, AGrenadeBlastLightsTheRoomAroundItForAMoment) {
  CharacterMotor* me = PlayOffline(MapID::VanduHouse);
  ASSERT_NE(me, nullptr);
  ContextScope s(*ctx);
  // In the south room of the house, between the sofa and the table, facing
  // the inner wall 5 m ahead.
  const vec3 at(-2.0f, 0.1f, -5.0f);
  me->PlaceAt(at, mathf::Euler(0, 0, 0));
  me->TargetAndLookPoint = at + vec3(0, 0.6f, 10);
  Frames(20);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  ASSERT_NE(pool, nullptr);
  const Bitmap before = Shoot("room_before_blast");
  pool->ShowBulletHitFX(at + vec3(0, 0.2f, 3.0f), mathf::kUp, BulletType::Grenade);
  EXPECT_EQ(pool->effectLightsLit(), 1);
  Frames(5);
  const Bitmap lit = Shoot("room_lit_by_blast");
  Frames(90);
  EXPECT_EQ(pool->effectLightsLit(), 0) << "faded out";
  const Bitmap after = Shoot("room_after_blast");
  EXPECT_GT(Sides(lit), Sides(before) * 1.08) << "the walls and floor beside the blast are lit";
  EXPECT_LT(Sides(after), Sides(before) * 1.03) << "and dark again";
}

// Third person on an open floor, looking down at a point some metres ahead:
// G lobs a grenade there (in flight it is a small ball ahead of the
// rooster), and 2 s later it bursts where the aim cross was, bright where
// the aim point shows on screen.
TEST_F(WeaponsScreens, InThirdPersonAGrenadeIsLobbedOntoTheAimPointAndBursts) {
  CharacterMotor* me = PlayOffline(MapID::Dust);
  ASSERT_NE(me, nullptr);
  ContextScope s(*ctx);
  GameObject* floor = ctx->CreateObject("Field");
  floor->transform().SetPosition(vec3(600, -0.5f, 600));
  floor->transform().SetLocalScale(vec3(60, 1, 60));
  auto* mr = floor->AddComponent<MeshRenderer>();
  mr->mesh = "Cube";
  mr->color = Color(0.55f, 0.7f, 0.4f, 1.0f);
  floor->AddComponent<BoxCollider>();
  me->PlaceAt(vec3(600, 0.05f, 600), mathf::Euler(0, 0, 0));
  if (GameController::instance()->cameraMode != CameraMode::TPS) GameInputController::instance()->ChangeCameraType();
  Frames(5);
  TPSCamera* tps = ctx->FindObjectOfType<TPSCamera>();
  ASSERT_NE(tps, nullptr);
  tps->startPivotAng = 12.0f;
  Frames(20);
  auto* weapons = me->gameObject().GetComponent<PlayerWeaponManager>();
  const vec3 aim = weapons->bulletTargetPoint;
  const float ahead = glm::length(vec2(aim.x, aim.z) - vec2(600, 600));
  ASSERT_TRUE(ahead > 4.0f && ahead < 16.0f) << ahead;
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  pool->fx = nullptr;
  GameInputController::instance()->GrenadeThrowBtnClick(2);
  Frames(30);
  Shoot("grenade_in_flight");
  int frames = 0;
  while (!pool->fx && frames++ < 240) Frames(1);
  ASSERT_NE(pool->fx, nullptr) << "it burst";
  const vec3 blast = pool->fx->transform().position();
  EXPECT_LT(glm::length(vec2(blast.x, blast.z) - vec2(aim.x, aim.z)), 2.5f) << "on the aim point";
  Frames(3);
  const Bitmap img = Shoot("grenade_burst_third_person");
  Camera* cam = Camera::main(*ctx);
  const vec3 at = cam->WorldToScreenPoint(blast + vec3(0, 0.5f, 0));
  const uint8_t* p = img.Pixel(static_cast<int>(at.x), img.height - 1 - static_cast<int>(at.y));
  EXPECT_GT(p[0] + p[1] + p[2], 600) << "bright where it burst";
}

// First person with the assault rifle held on fire: the rounds count falls
// below 50 and the frame after a shot shows the flash at the muzzle.
TEST_F(WeaponsScreens, InFirstPersonTheRifleFlashesAtItsMuzzleAndCountsDown) {
  CharacterMotor* me = PlayOffline(MapID::Dust);
  ASSERT_NE(me, nullptr);
  ContextScope s(*ctx);
  me->PlaceAt(vec3(0, 0.05f, 0), mathf::Euler(0, 0, 0));
  if (GameController::instance()->cameraMode != CameraMode::FPS) GameInputController::instance()->ChangeCameraType();
  auto* weapons = me->gameObject().GetComponent<PlayerWeaponManager>();
  weapons->SelectWeapon("AK");
  Frames(10);
  me->StartShoot(0.0f);
  BaseWeaponScript* ak = weapons->CurrentWeapon;
  ASSERT_NE(ak, nullptr);
  int frames = 0;
  while (ak->ammo > 45 && frames++ < 300) Frames(1);
  const int before = ak->shootedBulletsCount;
  while (ak->shootedBulletsCount == before && frames++ < 300) Frames(1);
  const Bitmap img = Shoot("rifle_firing_first_person");
  me->StopShooting();
  EXPECT_LT(ak->ammo, 50);
  ASSERT_FALSE(ak->bulletPivots.empty());
  Camera* cam = Camera::main(*ctx);
  const vec3 at = cam->WorldToScreenPoint(ak->bulletPivots[0]->transform().position());
  int hot = 0;
  for (int dy = -40; dy <= 40; dy += 2)
    for (int dx = -40; dx <= 40; dx += 2) {
      const int x = static_cast<int>(at.x) + dx, y = img.height - 1 - (static_cast<int>(at.y) + dy);
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      const uint8_t* p = img.Pixel(x, y);
      hot += p[0] > 230 && p[1] > 190 && p[2] < 170 ? 1 : 0;
    }
  EXPECT_GT(hot, 10) << "a yellow flash at the muzzle";
}

}  // namespace
