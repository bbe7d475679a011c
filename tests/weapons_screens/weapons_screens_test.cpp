// A grenade blast inside the house on VanduHouse at 1280 x 720, in first
// person: the walls and floor around it are lit by the blast's point light
// for a moment, and dark again once it has faded, while the pool keeps the
// same few lights. With ROOST_KEEP_SHOTS=<folder> the pictures are kept there
// to look at.

#include <gtest/gtest.h>

#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"
#include "weapons/weapons_pool_manager.h"

using namespace roost;

namespace {

class WeaponsScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(1280, 720)) GTEST_SKIP() << "no display";
  }
  void TearDown() override { Close(); }
  CharacterMotor* PlayOffline(MapID map) {
    {
      ContextScope s(*ctx);
      SetCurrentGameMode(GameMode::PvP);
      MultiplayerController* link = MultiplayerController::instance();
      if (!link) return nullptr;
      link->selectedMapID = map;
      net::NetworkService::For(*ctx).session().SetOfflineMode(true);
      link->CreateRoom("offline", 10, std::string());
    }
    Frames(30);
    ContextScope s(*ctx);
    return dynamic_cast<CharacterMotor*>(GameController::instance()->ourPlayer());
  }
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

}  // namespace
