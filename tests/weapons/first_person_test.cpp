// What the local player's weapon does to the cameras and the fire controls:
// the first-person kick of a shot, the camera moving to the weapon in hand,
// a weapon's third-person presets, the sniper button, the charge button of
// a weapon that fires on release, and auto-shoot on what the cross rests on.

#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "camera_input/fps_camera.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/long_tap_button.h"
#include "camera_input/tps_camera.h"
#include "character/damage.h"
#include "core/storage.h"
#include "hud/game_window.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_script.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

struct FirstPerson : OnGround {
  PlayerWeaponManager* pwm = nullptr;
  FPSCamera* fps = nullptr;
  GameInputController* in = nullptr;
  FirstPerson() {
    ContextScope s(*g.ctx);
    pwm = me->gameObject().GetComponent<PlayerWeaponManager>();
    fps = FPSCamera::instance();
    in = GameInputController::instance();
    // The real window, so the weapon's buttons show on it.
    GameWindowLink::Set(GameWindow::instance());
    g.Frames(5);
  }
  void Pick(const char* gun) {
    pwm->SelectWeapon(gun);
    g.Frames(3);
  }
  Camera* cam() { return Camera::main(*g.ctx); }
};

}  // namespace

TEST(FirstPersonWeapons, AShotKicksTheViewAndItSettles) {
  struct Case {
    const char* gun;
    bool scoped;
  };
  for (const Case c : {Case{"AK", false}, Case{"Sniper", false}, Case{"Sniper", true}}) {
    SCOPED_TRACE(std::string(c.gun) + (c.scoped ? " scoped" : ""));
    FirstPerson t;
    ContextScope s(*t.g.ctx);
    ASSERT_NE(t.fps, nullptr);
    ASSERT_TRUE(t.fps->enabled()) << "a match starts in first person";
    t.Pick(c.gun);
    t.fps->EnterSniperMode(c.scoped);
    t.Seconds(1.0f);
    const float fov = t.cam()->fieldOfView;
    const quat rest = t.cam()->transform().localRotation();
    BaseWeaponScript* w = t.pwm->CurrentWeapon;
    t.me->PushBullet();
    t.g.Frames(1);
    EXPECT_GT(t.fps->recoilPitch(), 0.2f * w->recoilKick);
    EXPECT_GT(t.cam()->fieldOfView, fov + 0.2f * w->fovKick);
    // The camera's pitch goes up (its forward rises).
    const vec3 fwd = t.cam()->transform().localRotation() * vec3(0, 0, 1);
    EXPECT_GT(fwd.y, (rest * vec3(0, 0, 1)).y);
    const float scopedKick = t.fps->recoilPitch();
    if (c.scoped) { EXPECT_LT(scopedKick, 0.5f * w->recoilKick) << "a scoped view kicks less"; }
    t.Seconds(0.6f);
    EXPECT_LT(t.fps->recoilPitch(), 0.01f);
    EXPECT_NEAR(t.cam()->fieldOfView, fov, 0.1f);
  }
}

TEST(FirstPersonWeapons, TheCameraSitsOnTheWeaponInHandAndTheWeaponSetsButtonsAndPresets) {
  FirstPerson t;
  ContextScope s(*t.g.ctx);
  GameObject* sniperBtn = ui::Find(*t.g.ctx, "MainUI/PlayerControls/Sniper");
  GameObject* fire = ui::Find(*t.g.ctx, "MainUI/PlayerControls/Fire");
  GameObject* charge = ui::Find(*t.g.ctx, "MainUI/PlayerControls/FireCharge");
  ASSERT_TRUE(sniperBtn && fire && charge);
  TPSCamera* tps = t.g.ctx->FindObjectOfType<TPSCamera>(true);
  ASSERT_NE(tps, nullptr);
  auto normalDistance = [&] {
    for (const TPSCamSettings& p : tps->SettingsList)
      if (p.mode == CamMode::TPSnormal) return p.normalDistanceFromPivotToCamera;
    return -1.0f;
  };
  struct Case {
    const char* gun;
    bool sniperButton, charged;
    float tpsDistance;
  };
  const Case cases[] = {{"Sniper", true, false, 2.0f},
                        {"AK", false, false, 3.2f},
                        {"GrenadeGun", false, true, 3.2f},
                        {"RocketLauncher", false, false, 4.2f},
                        {"Pistol", false, false, 3.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    t.Pick(c.gun);
    ASSERT_NE(t.cam(), nullptr) << "the camera stays live when the weapon it sat on is hidden";
    const vec3 point = t.pwm->CurrentWeapon->fpsCameraPivot->transform().position();
    // Where the point is in the rest pose: the idle sway moves it by millimetres.
    EXPECT_LT(glm::length(t.cam()->transform().parent()->position() - point), 0.02f)
        << "first person sits on the weapon's camera point";
    EXPECT_EQ(sniperBtn->activeSelf(), c.sniperButton);
    EXPECT_EQ(charge->activeSelf(), c.charged);
    EXPECT_EQ(fire->activeSelf(), !c.charged);
    EXPECT_FLOAT_EQ(normalDistance(), c.tpsDistance);
  }
}

TEST(FirstPersonWeapons, TheChargeButtonThrowsFartherTheLongerItIsHeld) {
  FirstPerson t;
  ContextScope s(*t.g.ctx);
  t.Pick("GrenadeGun");
  auto* launcher = dynamic_cast<ArmGrenadeLauncher*>(t.pwm->CurrentWeapon);
  ASSERT_NE(launcher, nullptr);
  auto* charge = ui::Find(*t.g.ctx, "MainUI/PlayerControls/FireCharge")->GetComponent<LongTapButton>();
  std::vector<float> flat;
  for (float held : {0.3f, 1.0f}) {
    SCOPED_TRACE(held);
    const int ammo = launcher->ammo;
    charge->Press();
    t.Seconds(held * charge->PeriodTime);
    charge->Release();
    EXPECT_NEAR(launcher->holdStrength, held, 0.06f);
    t.Seconds(0.4f);  // the attack's release
    EXPECT_EQ(launcher->ammo, ammo - 1) << "one grenade a release";
    auto* shell = dynamic_cast<BaseGrenade*>(launcher->currentBullet);
    ASSERT_NE(shell, nullptr);
    auto* body = shell->gameObject().GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    // Lobbed toward the far aim point as far as the charge reaches (45
    // degrees up), so along the ground it keeps cos 45 of its strength.
    const vec3 v = body->velocity();
    flat.push_back(glm::length(vec2(v.x, v.z)));
    EXPECT_GT(flat.back(), 0.55f * (held * 8.0f + 5.0f)) << "thrown with the strength of the hold";
    shell->OnRecycle();  // before it lands at the thrower's feet
    t.Seconds(1.0f);
    EXPECT_FALSE(t.me->isNowShooting);
  }
  EXPECT_GT(flat[1], 1.4f * flat[0]) << "thrown farther the longer held";
}

TEST(FirstPersonWeapons, AutoShootFiresAfterTheAimDelayOnAnEnemyAndNeverOnAMate) {
  struct Case {
    const char* what;
    bool mate;
    bool autoshoot;
    bool fires;
  };
  const Case cases[] = {{"enemy", false, true, true}, {"mate", true, true, false}, {"enemy, off", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirstPerson t;
    ContextScope s(*t.g.ctx);
    t.Pick("AK");
    t.in->OnAutoshootToggle(c.autoshoot);
    // Another rooster straight ahead of the cross.
    const std::string tmpl = StorageController::SelectedPlayer();
    GameObject* other = t.g.ctx->Instantiate(tmpl, kGround + vec3(8, 0, 6), mathf::Euler(0, 180, 0));
    ASSERT_NE(other, nullptr);
    auto* them = other->GetComponent<CharacterMotor>();
    ASSERT_NE(them, nullptr);
    t.me->myTeam = TeamID::TeamA;
    them->myTeam = c.mate ? TeamID::TeamA : TeamID::TeamB;
    t.g.Frames(2);
    other->transform().SetPosition(kGround + vec3(0, 0, 6));
    t.g.Frames(1);
    const double inCross = t.g.ctx->time().time;
    const double lastStart = t.pwm->lastShootTime;
    EXPECT_FALSE(t.me->isNowShooting);
    t.Seconds(0.05f);
    EXPECT_FALSE(t.me->isNowShooting) << "not before the aim delay";
    EXPECT_EQ(t.fps->hasTarget, !c.mate);
    t.Seconds(0.1f);
    EXPECT_EQ(t.pwm->lastShootTime != lastStart, c.fires);
    if (c.fires) { EXPECT_GE(t.pwm->lastShootTime - inCross, 0.08 - 0.02); }
    // The target steps out of the cross: fire stops.
    other->transform().SetPosition(kGround + vec3(8, 0, 6));
    t.g.Frames(3);
    EXPECT_FALSE(t.me->isNowShooting);
    t.in->OnAutoshootToggle(false);
  }
}
