/*
 * Puts the local character of an offline match through falls, walking, jumps, free flight,
 * turning, pickups, pausing and the use button, and checks where it ends up and what it has left.
 * Most tests write the motor's fields directly or feed its input, step simulated time, then read
 * position, hit points or weapon counts. Cases that change the character start a new game, so
 * damage and flags do not leak from one to the next. The context scope has to be open while a test
 * touches the game's objects itself.
 */
#include <gtest/gtest.h>

#include "camera_input/fps_camera.h"
#include "character/character_input_controller.h"
#include "character/fall_damage.h"
#include "character_fixture.h"
#include "match/arena_script.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace roost::test {
// CountingWeapons is declared in a header that several test files include, so this half of it
// stands in one source file only.
ROOST_COMPONENT_IMPL(CountingWeapons)
}

using namespace roost;
using namespace roost::test;

// Between 6 and 31.5 the expected damage is a straight line, (drop - 6) * 50 / 17: 23 gives 50 and
// 31.5 gives 75. At 40 that line would give only 100, but the drop costs 150, and 80 costs no
// more.
TEST(FallDamage, AmountByDrop) {
  const struct {
    float drop;
    int damage;
  } cases[] = {{0, 0}, {5.9f, 0}, {6, 0}, {23, 50}, {31.5f, 75}, {40, 150}, {80, 150}};
  for (auto c : cases) EXPECT_EQ(FallDamageAmount(c.drop, {}), c.damage) << c.drop;
}

TEST(CharacterMovement, RealDropsHurtByHeightAndOnlyAfterEnoughTimeInTheAir) {
  // Dropped from rest onto the floor: the hit points left.
  const struct {
    // A full character has 70 hit points, so the 50 damage of a 23 unit drop leaves 20, and the
    // 150 of a 40 unit drop leaves 0 rather than a negative number.
    float height;
    float hpLeft;
  } drops[] = {{5.9f, 70}, {23, 20}, {40, 0}};
  for (auto d : drops) {
    OnGround t;
    ASSERT_NE(t.me, nullptr);
    t.Place(kGround + vec3(0, d.height, 0));
    t.Seconds(3.0f);
    EXPECT_FLOAT_EQ(t.me->HP(), d.hpLeft) << d.height;
    // A fatal fall records -1 as the killer; a survived one leaves the field at 0.
    EXPECT_EQ(t.me->lastKillerId, d.hpLeft == 0 ? -1 : 0);
  }
  // A landing after less than 0.35 s in the air is free whatever the peak.
  for (float air : {0.3f, 0.4f}) {
    OnGround t;
    ContextScope s(*t.g.ctx);
    // Fakes the last frame of a fall for a character that already stands on the floor: the next
    // frame sees a landing from a peak 23 units up, worth 50 damage if the time in the air counts.
    t.me->wasGroundedLastFrame = false;
    t.me->timeInAir = air;
    t.me->airPeakHeight = t.me->transform().position().y + 23.0f;
    t.g.Frames(1);
    EXPECT_FLOAT_EQ(t.me->HP(), air < 0.35f ? 70.0f : 20.0f) << air;
  }
}

TEST(CharacterMovement, NoclipFlightHasNoGravityNoFallDamageAndGoesThroughWalls) {
  OnGround t(GameMode::Sandbox);
  ContextScope s(*t.g.ctx);
  t.Place(kGround + vec3(0, 30, 0));
  ASSERT_TRUE(t.me->SetNoclipMode(true));
  t.Seconds(1.0f);
  EXPECT_NEAR(t.me->transform().position().y, 30.0f, 1e-3f);
  // Sinking (C held) through the floor and back: nothing hurts.
  t.g.ctx->Get<Input>().PressKey(Key::C);
  // From 30 units up, passing the floor in 3.5 s takes a sinking speed above 8.6 units a second.
  t.Seconds(3.5f);
  EXPECT_LT(t.me->transform().position().y, 0.0f) << "the floor does not stop free flight";
  EXPECT_FLOAT_EQ(t.me->HP(), 70.0f);
  // Free flight moves the body without building up falling speed.
  EXPECT_EQ(t.me->vertVelocity, 0.0f);
}

TEST(CharacterMovement, LowHealthSlowsToFortyPercentAtFortyHitPoints) {
  for (float hp : {40.0f, 41.0f}) {
    OnGround t;
    ContextScope s(*t.g.ctx);
    t.me->playerInfo.hitPoints = hp;
    const vec3 start = t.me->transform().position();
    t.me->moveNormalDir = vec2(0, 1);
    t.Seconds(1.0f);
    const vec3 d = t.me->transform().position() - start;
    // The limit includes 40 itself: at 40 the character covers 0.4 of SpeedValue in the second, at
    // 41 all of it.
    const float expected = t.me->SpeedValue * (hp <= 40.0f ? 0.4f : 1.0f);
    EXPECT_NEAR(glm::length(vec2(d.x, d.z)), expected, 0.15f) << hp;
  }
}

TEST(CharacterMovement, FallingSpeedStopsAtThirty) {
  OnGround t;
  ContextScope s(*t.g.ctx);
  // The floor reaches only 30 units from its middle, so 200 aside there is nothing to land on.
  t.Place(kGround + vec3(200, 500, 0));  // over nothing
  t.Seconds(2.5f);
  EXPECT_FLOAT_EQ(t.me->vertVelocity, -30.0f);
  const float y0 = t.me->transform().position().y;
  t.Seconds(0.5f);
  // At the capped speed, half a second is 30 * 0.5 = 15 units.
  EXPECT_NEAR(y0 - t.me->transform().position().y, 15.0f, 0.3f);
}

TEST(CharacterMovement, JumpOnlyFromTheGroundAliveOnFootAndNotInFreeFlight) {
  enum Case { Grounded, InTheAir, Seated, Dead, Noclip };
  for (Case c : {Grounded, InTheAir, Seated, Dead, Noclip}) {
    // The sandbox is used for every case because free flight is refused elsewhere.
    OnGround t(GameMode::Sandbox);
    ContextScope s(*t.g.ctx);
    if (c == InTheAir) {
      t.Place(kGround + vec3(0, 10, 0));
      // Place marks the character as grounded, so a few frames must pass before the motor knows it
      // is in the air.
      t.g.Frames(3);
    }
    if (c == Seated) t.me->isInCar = true;
    if (c == Dead) t.me->playerInfo.hitPoints = 0;
    if (c == Noclip) { ASSERT_TRUE(t.me->SetNoclipMode(true)); }
    const float y0 = t.me->transform().position().y;
    CharacterInput in;
    in.jump = true;
    t.me->input()->Feed(in);
    t.g.Frames(10);
    const bool rose = t.me->transform().position().y > y0 + 0.5f;
    EXPECT_EQ(rose, c == Grounded) << c;
  }
}

TEST(CharacterMovement, NoclipOnlyInTheSandboxAndOnFoot) {
  const struct {
    GameMode mode;
    bool seated;
    bool allowed;
  } cases[] = {{GameMode::Sandbox, false, true},
               {GameMode::Sandbox, true, false},
               {GameMode::PvP, false, false},
               {GameMode::TeamFight, false, false},
               {GameMode::ZombieSurvival, false, false}};
  for (auto c : cases) {
    Game g;
    // Zombie survival may fail to start here; its case is then skipped when there is no character.
    ASSERT_TRUE(g.PlayOffline(c.mode, "Dust") || c.mode == GameMode::ZombieSurvival);
    if (!g.me()) continue;
    ContextScope s(*g.ctx);
    CharacterMotor* me = g.me();
    me->isInCar = c.seated;
    EXPECT_EQ(me->SetNoclipMode(true), c.allowed);
    EXPECT_EQ(me->isNoclipMode, c.allowed);
    // Switching it off is always allowed.
    me->isInCar = false;
    // The flag is set by hand so that switching off is also tried in the modes that refuse
    // switching on.
    me->isNoclipMode = true;
    EXPECT_TRUE(me->SetNoclipMode(false));
    EXPECT_FALSE(me->isNoclipMode);
  }
}

TEST(CharacterMovement, PushingIntoAWallLooksIdleAndIsSilent) {
  OnGround t;
  ContextScope s(*t.g.ctx);
  t.me->moveNormalDir = vec2(0, 1);
  t.g.Frames(30);
  EXPECT_FLOAT_EQ(t.me->GetRunDir(), 1.0f);
  EXPECT_TRUE(t.me->footstepsAudio->isPlaying());
  // A wall right in front (+z).
  const vec3 p = t.me->transform().position();
  // The wall's near face is 0.7 in front of the character's centre. moveNormalDir stays set, so
  // only the lack of real movement can turn the run value from 1 to 0.5 and stop the footsteps.
  t.Box(p + vec3(0, 1.5f, 0.9f), vec3(6, 3, 0.4f));
  t.Seconds(1.0f);
  EXPECT_FLOAT_EQ(t.me->GetRunDir(), 0.5f);
  EXPECT_FALSE(t.me->footstepsAudio->isPlaying());
}

TEST(CharacterMovement, ThirdPersonTurnsAtSixHundredDegreesASecondBeforeFiring) {
  for (CameraMode cam : {CameraMode::TPS, CameraMode::FPS}) {
    OnGround t;
    ContextScope s(*t.g.ctx);
    t.g.gc()->cameraMode = cam;
    // The counters must replace the real weapons before StartShoot, or the shot would go
    // uncounted.
    auto* w = CountWeapons(t.me);
    // The aim point straight behind.
    t.me->TargetAndLookPoint = t.me->transform().position() - t.me->transform().forward() * 10.0f;
    // In third person this only begins the turn; the weapon is asked to fire once the aim is
    // within a degree.
    t.me->StartShoot();
    if (cam == CameraMode::FPS) {
      EXPECT_EQ(w->starts, 1) << "first person fires at once";
      continue;
    }
    EXPECT_EQ(w->starts, 0);
    t.g.ctx->StepFrames(29, 0.01f);  // 174 degrees of the 180
    EXPECT_EQ(w->starts, 0);
    EXPECT_TRUE(t.me->isInRotatingState);
    // Two more steps make 31 * 6 = 186 degrees, enough for the half turn.
    t.g.ctx->StepFrames(2, 0.01f);
    EXPECT_EQ(w->starts, 1);
    EXPECT_LE(t.me->HorizontalDeltaAngleToTarget(), 1.0f);
    EXPECT_FALSE(t.me->isInRotatingState);
  }
}

TEST(CharacterMovement, LifePickupOnlyWhenHurt) {
  for (float hp : {70.0f, 30.0f}) {
    OnGround t;
    ContextScope s(*t.g.ctx);
    t.me->playerInfo.hitPoints = hp;
    // The weak pointer turns null when the pickup is destroyed, which tells taken from left. At 30
    // hit points the character walks at 0.4 speed, so the box is close enough to reach even so.
    Weak<GameObject> pickup = t.Box(t.me->transform().position() + vec3(0, 0.8f, 2.0f), vec3(0.5f), "Life", true);
    t.me->moveNormalDir = vec2(0, 1);
    t.Seconds(0.8f);
    EXPECT_EQ(pickup.get() != nullptr, hp == 70.0f) << hp;
    // The pickup gives 20 hit points, 30 to 50; a full character walks through and leaves it.
    EXPECT_FLOAT_EQ(t.me->HP(), hp == 70.0f ? 70.0f : 50.0f);
  }
}

TEST(CharacterMovement, PauseParksAtTheHiddenPointAndIgnoresInput) {
  OnGround t;
  ContextScope s(*t.g.ctx);
  t.me->EnterPauseMode();
  t.g.Frames(2);
  Transform* hidden = ArenaScript::instance()->GetHiddedRespawnPoint();
  ASSERT_NE(hidden, nullptr);
  const vec3 parked = t.me->transform().position();
  EXPECT_LT(glm::length(parked - hidden->position()), 0.01f);
  CharacterInput in;
  in.move = vec2(0, 1);
  t.me->input()->Feed(in);
  // Both ways of asking for movement are tried, the fed input and the motor's own direction, and
  // neither may shift a parked character.
  t.me->moveNormalDir = vec2(0, 1);
  t.Seconds(1.0f);
  EXPECT_LT(glm::length(t.me->transform().position() - parked), 0.01f);
  t.me->OutFromPauseMode();
  t.g.Frames(2);
  EXPECT_FALSE(t.me->isPaused);
}

TEST(CharacterMovement, NoclipRisesWithTheViewOnATouchScreenAndWithSpaceOnADesktop) {
  const struct {
    bool touch;
    float pitch;  // of the view, degrees (negative looks up)
    bool space;
    int climb;  // sign of the height change
  } cases[] = {{true, -50.0f, false, 1}, {true, 0.0f, false, 0}, {true, 50.0f, false, -1}, {false, -50.0f, true, 1}};
  // The level view on a touch screen must hold its height exactly, while a tilted view or Space
  // must move it more than 3 units in the second.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.touch ? "touch " : "desktop ") << c.pitch);
    OnGround t(GameMode::Sandbox);
    ContextScope s(*t.g.ctx);
    t.Place(kGround + vec3(0, 20, 0));
    ASSERT_TRUE(t.me->SetNoclipMode(true));
    Input& in = t.g.ctx->Get<Input>();
    in.SetTouchSupported(c.touch);
    // The view held where the case puts it.
    if (auto* fps = t.g.ctx->FindObjectOfType<FPSCamera>()) fps->SetEnabled(false);
    Camera* cam = Camera::main(*t.g.ctx);
    ASSERT_NE(cam, nullptr);
    cam->transform().SetRotation(mathf::Euler(c.pitch, t.me->transform().eulerAngles().y, 0.0f));
    if (c.space) in.PressKey(Key::Space);
    const float y0 = t.me->transform().position().y;
    t.Seconds(1.0f);
    const float dy = t.me->transform().position().y - y0;
    if (c.climb == 0)
      EXPECT_NEAR(dy, 0.0f, 1e-3f);
    else
      EXPECT_GT(dy * static_cast<float>(c.climb), 3.0f);
  }
}

namespace roost::test {
// A sandbox object the use button offers.
class UsableBox : public Component, public IUsableObject {
  ROOST_COMPONENT(UsableBox)
 public:
  int uses = 0;
  // Agreeing to every character leaves the view and the object's existence to decide whether the
  // button shows.
  bool CanUse(CharacterMotor&) override { return true; }
  void Use(CharacterMotor&) override { ++uses; }
};
ROOST_COMPONENT_IMPL(UsableBox)
}  // namespace roost::test

TEST(CharacterMovement, TheUseButtonGoesDownWhenItsObjectIsDestroyedOrLeftBehind) {
  enum class Gone { Destroyed, LookedAway };
  for (Gone how : {Gone::Destroyed, Gone::LookedAway}) {
    SCOPED_TRACE(how == Gone::Destroyed ? "destroyed" : "looked away");
    OnGround t(GameMode::Sandbox);
    ContextScope s(*t.g.ctx);
    if (auto* fps = t.g.ctx->FindObjectOfType<FPSCamera>()) fps->SetEnabled(false);
    Camera* cam = Camera::main(*t.g.ctx);
    ASSERT_NE(cam, nullptr);
    cam->transform().SetRotation(mathf::Euler(0.0f, t.me->transform().eulerAngles().y, 0.0f));
    // The box is centred on the camera's line of sight, 3 units ahead, so turning the camera by
    // 180 degrees surely loses it.
    GameObject* box = t.Box(cam->transform().position() + cam->transform().forward() * 3.0f, vec3(1.0f));
    auto* usable = box->AddComponent<UsableBox>();
    t.g.Frames(2);
    ASSERT_TRUE(t.g.window.useButton);
    t.me->OnUseButtonClick();
    EXPECT_EQ(usable->uses, 1);
    if (how == Gone::Destroyed)
      t.g.ctx->Destroy(box);
    else
      cam->transform().SetRotation(mathf::Euler(0.0f, t.me->transform().eulerAngles().y + 180.0f, 0.0f));
    // The button is not lowered by the destruction or the turn itself; frames have to run for the
    // character to look again.
    t.g.Frames(2);
    EXPECT_FALSE(t.g.window.useButton);
  }
}
