// Capture the flag and zombie survival on screen at 1280 x 720 from the
// third-person camera: a carried flag rides above its carrier in the
// enemy's colour, and a wave of zombies closes in. With
// ROOST_KEEP_SHOTS=<folder> the pictures are kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "camera_input/car_or_player_switcher.h"
#include "camera_input/tps_camera.h"
#include "character/character_motor.h"
#include "core/data_model.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/flag.h"
#include "match/game_controller.h"
#include "match/team_selection_panel.h"
#include "npc/bodyguard_bot.h"
#include "npc/zombie_bot.h"
#include "npc/zombie_manager.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "rooms/multiplayer_controller.h"
#include "support/windowed_game.h"

using namespace roost;

namespace {

// Each test starts an offline match through Play, arranges the scene, lets frames run so that the
// game reacts, and then takes a picture and counts the pixels near a telling colour. Game objects
// are touched inside a ContextScope. These scopes are closed before Frames is called, so the
// arranging and the stepping stay apart.
class ModeScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    if (!Open(1280, 720, "KoKoKo")) GTEST_SKIP() << "no display";
    ContextScope s(*ctx);
  }
  void TearDown() override { Close(); }
  // An offline match of `mode` on `map`, on team A where there are teams,
  // seen from behind the character.
  CharacterMotor* Play(GameMode mode, const char* map) {
    // The map name is dereferenced right after parsing, so it must be one that ParseMapID knows.
    if (!OpenOfflineRoom(mode, *ParseMapID(map))) return nullptr;
    Frames(10);
    {
      ContextScope s(*ctx);
      // In modes with teams the match waits behind this panel. Joining team A here is what makes
      // team B the enemy in the flag test.
      if (TeamSelectionPanel* p = TeamSelectionPanel::instance(); p && p->isOpen()) p->JoinToTeam(TeamID::TeamA);
    }
    Frames(20);
    ContextScope s(*ctx);
    GameController* gc = GameController::instance();
    // There may be no player yet if the match did not start properly. Callers get null and must
    // check it before going on.
    if (!gc || !gc->ourPlayer()) return nullptr;
    // The call toggles, so it is made only when the view is not yet third person; otherwise it
    // would switch away from it.
    if (CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx); sw && gc->cameraMode != CameraMode::TPS)
      sw->TottleCameras();
    return dynamic_cast<CharacterMotor*>(gc->ourPlayer());
  }
  // Pixels near `colour` in the picture.
  static int CountNear(const Bitmap& img, const Color& colour) {
    // Colour channels run from 0 to 1 and are scaled to 255; each must lie less than 40 from the
    // pixel's. For the zombie eyes (1.0, 0.165, 0.1) that accepts red from 216, green from 3 to 82
    // and blue up to 65. Alpha is ignored.
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const uint8_t* p = img.Pixel(x, y);
        if (std::abs(p[0] - colour.x * 255) < 40 && std::abs(p[1] - colour.y * 255) < 40 &&
            std::abs(p[2] - colour.z * 255) < 40)
          ++n;
      }
    return n;
  }
};

}  // namespace

TEST_F(ModeScreens, ACarriedFlagRidesAboveItsCarrier) {
  CharacterMotor* me = Play(GameMode::CaptureFlag, "Dust");
  ASSERT_NE(me, nullptr);
  Flag* enemy = nullptr;
  {
    ContextScope s(*ctx);
    for (Flag* f : ctx->FindObjectsOfType<Flag>(false))
      if (f->myTeam == TeamID::TeamB) enemy = f;
    ASSERT_NE(enemy, nullptr);
    // Standing on the flag's base is what picks it up, and the frames that follow give the game
    // time to notice.
    me->PlaceAt(enemy->basePosition(), mathf::kIdentity);
  }
  Frames(10);
  ASSERT_EQ(enemy->carrier(), me);
  {
    // Out into the middle of the field, seen from above one side so the
    // flag over the head and the far base are both in the picture.
    ContextScope s(*ctx);
    me->PlaceAt(vec3(-4, 0, 3), mathf::Euler(vec3(0, 90, 0)));
  }
  Frames(30);
  {
    ContextScope s(*ctx);
    Camera* main = Camera::main(*ctx);
    CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx);
    // The follow camera is switched off first, since it would move the main camera back behind the
    // player and undo the placement below.
    if (sw && sw->tpsCamera) sw->tpsCamera->SetEnabled(false);
    const vec3 at = me->transform().position();
    main->transform().SetPosition(at + vec3(-4.5f, 3.0f, -4.0f));
    main->transform().LookAt(at + vec3(2.0f, 1.6f, 0.0f));
  }
  Frames(3);
  Bitmap img = Shoot("capture_flag_carried");
  ContextScope s(*ctx);
  EXPECT_GT(CountNear(img, DataModel::instance()->teamB_Color), 150) << "the enemy flag's cloth shows";
}

TEST_F(ModeScreens, AZombieWaveClosesIn) {
  CharacterMotor* me = Play(GameMode::ZombieSurvival, "Base01");
  ASSERT_NE(me, nullptr);
  {
    ContextScope s(*ctx);
    // Stops the manager's scheduled calls, so that its own timing does not interfere with the wave
    // placed below.
    ZombieManager::instance()->CancelInvoke();
    me->PlaceAt(vec3(0, 0, -14), mathf::kIdentity);
  }
  Frames(30);
  {
    // The wave comes at the player from where the camera looks.
    ContextScope s(*ctx);
    vec3 f = Camera::main(*ctx)->transform().forward();
    // Dropping the height and normalising again makes the distances below count along the ground,
    // however far the camera tilts. The view must not point straight down, or there would be no
    // length left to normalise.
    f.y = 0;
    f = glm::normalize(f);
    // Swapping x and z with one sign changed gives a level direction at right angles to the view.
    const vec3 side(f.z, 0, -f.x);
    const vec3 base = me->transform().position();
    const char* kinds[] = {"ZombieRooster", "ZombieRoosterPale", "ZombieRoosterRotten", "ZombieRoosterBrute"};
    for (int i = 0; i < 7; ++i) {
      // Spreads seven zombies from 4.5 to one side to 4.5 to the other, at distances of 9, 11 and
      // 13 in turn. Number 3 stands straight ahead at 9 and is a brute; number 4 stands 1.5 to the
      // side at 11. They start slightly above the ground.
      const vec3 at = base + f * (9.0f + 2.0f * (i % 3)) + side * (-4.5f + 1.5f * i) + vec3(0, 0.1f, 0);
      // Spawned as objects of the room, so the offline room opened by Play has to exist by now.
      net::NetworkService::For(*ctx).InstantiateRoomObject(kinds[i % 4], at, mathf::kIdentity);
    }
  }
  Frames(50);
  Bitmap img = Shoot("zombie_wave");
  ContextScope s(*ctx);
  EXPECT_GE(ctx->FindObjectsOfType<InvZombie>(false).size(), 7u);
  EXPECT_GT(CountNear(img, Color(1.0f, 0.165f, 0.1f, 1)), 4) << "red zombie eyes";
}

TEST_F(ModeScreens, ABodyguardStandsBesideItsOwner) {
  CharacterMotor* me = Play(GameMode::PvP, "Dust");
  ASSERT_NE(me, nullptr);
  {
    ContextScope s(*ctx);
    me->PlaceAt(vec3(-4, 0, 3), mathf::Euler(vec3(0, 90, 0)));
  }
  Frames(20);
  {
    ContextScope s(*ctx);
    me->CallBodyguard("GuardRooster");
    ASSERT_NE(me->MyBodyguard(), nullptr);
  }
  // Two seconds' worth of frames at 60 a second, for the guard to take its place before the
  // distance is measured.
  Frames(120);
  {
    ContextScope s(*ctx);
    Camera* main = Camera::main(*ctx);
    CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx);
    if (sw && sw->tpsCamera) sw->tpsCamera->SetEnabled(false);
    const vec3 at = me->transform().position();
    main->transform().SetPosition(at + vec3(5.0f, 2.6f, -3.5f));
    main->transform().LookAt(at + vec3(0.5f, 1.0f, 1.0f));
  }
  Frames(3);
  Bitmap img = Shoot("bodyguard");
  ContextScope s(*ctx);
  EXPECT_LT(glm::length(me->MyBodyguard()->transform().position() - me->transform().position()), 4.0f);
  // On the 255 scale the suit is about (30, 30, 36), so pixels up to 70, 70 and 75 count as black
  // here.
  EXPECT_GT(CountNear(img, Color(0.118f, 0.118f, 0.141f, 1)), 500) << "the black suit";
}

TEST_F(ModeScreens, ABodyguardFightsAZombieAtItsOwnersSide) {
  CharacterMotor* me = Play(GameMode::ZombieSurvival, "Base01");
  ASSERT_NE(me, nullptr);
  Bodyguard* guard = nullptr;
  {
    ContextScope s(*ctx);
    ZombieManager::instance()->CancelInvoke();
    // Far more health than the brute can take away during the test, so the player does not fall
    // and end the run before the guard has fought.
    me->playerInfo.hitPoints = 1e6f;
    me->PlaceAt(vec3(0, 0, -14), mathf::kIdentity);
  }
  Frames(20);
  {
    ContextScope s(*ctx);
    me->CallBodyguard("GuardRooster");
    ASSERT_NE(me->MyBodyguard(), nullptr);
    guard = me->MyBodyguard()->GetComponent<Bodyguard>();
    net::NetworkService::For(*ctx).InstantiateRoomObject(
        "ZombieRoosterBrute", me->transform().position() + vec3(6, 0.1f, 2), mathf::kIdentity);
  }
  // Steps one frame at a time and stops as soon as the guard attacks, so the picture is taken
  // early in the fight. After 400 frames it gives up, and the assertion below reports that.
  for (int i = 0; i < 400 && !guard->isAttacking; ++i) Frames(1);
  ASSERT_TRUE(guard->isAttacking);
  Frames(20);
  {
    ContextScope s(*ctx);
    Camera* main = Camera::main(*ctx);
    CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*ctx);
    if (sw && sw->tpsCamera) sw->tpsCamera->SetEnabled(false);
    // The camera looks at the midpoint from the side, 5.5 away at right angles to the line between
    // the two, so neither hides the other. The guard must still have an enemy at this point, and
    // the two must not stand on the same spot.
    const vec3 mid = (guard->transform().position() + guard->enemy()->transform().position()) * 0.5f;
    vec3 across = guard->enemy()->transform().position() - guard->transform().position();
    across.y = 0;
    across = glm::normalize(across);
    main->transform().SetPosition(mid + vec3(across.z, 0, -across.x) * 5.5f + vec3(0, 2.2f, 0));
    main->transform().LookAt(mid + vec3(0, 1.0f, 0));
  }
  Frames(3);
  Bitmap img = Shoot("bodyguard_fights_zombie");
  ContextScope s(*ctx);
  EXPECT_GT(CountNear(img, Color(0.118f, 0.118f, 0.141f, 1)), 500) << "the black suit";
  EXPECT_GT(CountNear(img, Color(1.0f, 0.165f, 0.1f, 1)), 4) << "red zombie eyes";
}

TEST_F(ModeScreens, AZombieRunEndsOnItsPanel) {
  CharacterMotor* me = Play(GameMode::ZombieSurvival, "Base01");
  ASSERT_NE(me, nullptr);
  {
    ContextScope s(*ctx);
    ZombieManager::instance()->CancelInvoke();
    // One blow far beyond normal health ends the run, and the frames that follow give the panel
    // time to appear.
    me->ApplyDamage(10000.0f, 0);
  }
  Frames(40);
  Bitmap img = Shoot("zombie_run_over");
  ContextScope s(*ctx);
  ASSERT_TRUE(ZombieManager::instance()->runOver());
  EXPECT_GT(CountNear(img, Color(1.0f, 0.42f, 0.37f, 1)), 500) << "the fallen title";
}
