// What the local player sees of itself: in first person only what the wing
// holds is drawn (the camera sits inside the body), with a level horizon; in
// third person the whole rooster.

#include <gtest/gtest.h>

#include "camera_input/car_or_player_switcher.h"
#include "character/player_clothing_manager.h"
#include "match/match_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

namespace roost::test {
namespace {

struct Drawn {
  int body = 0, bodyShown = 0, held = 0, heldShown = 0;
};

Drawn Count(CharacterMotor& me) {
  Drawn d;
  PlayerClothingManager* wear = me.clothing();
  Transform* guns = wear && wear->gunsContainer ? &wear->gunsContainer->transform() : nullptr;
  if (!wear) return d;
  // The rooster's model; the blob shadow on the ground beside it stays.
  for (MeshRenderer* r : wear->gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
    bool held = false;
    for (Transform* t = &r->transform(); t; t = t->parent())
      held = held || t == guns || t->gameObject().name == "HandGrenade";
    (held ? d.held : d.body)++;
    if (r->enabled()) (held ? d.heldShown : d.bodyShown)++;
  }
  return d;
}

TEST(FirstPersonView, OnlyWhatTheWingHoldsIsDrawnAndTheHorizonStaysLevel) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  g.Frames(30);
  ContextScope s(*g.ctx);
  CharacterMotor* me = g.me();
  ASSERT_NE(me, nullptr);
  ASSERT_EQ(GameController::instance()->cameraMode, CameraMode::FPS);
  Drawn first = Count(*me);
  ASSERT_GT(first.body, 10);
  ASSERT_GT(first.held, 0);
  EXPECT_EQ(first.bodyShown, 0) << "the own body would fill the first-person view";
  EXPECT_EQ(first.heldShown, first.held);
  // The idle pose sways the wing; the view does not roll with it.
  for (int i = 0; i < 20; ++i) {
    g.Frames(3);
    const vec3 right = Camera::main(*g.ctx)->transform().right();
    ASSERT_LT(std::fabs(right.y), 1e-3f) << "the horizon rolled";
  }
  CarOrPlayerSwitcher::instance(*g.ctx)->TottleCameras();
  g.Frames(3);
  Drawn third = Count(*me);
  EXPECT_EQ(third.bodyShown, third.body);
  EXPECT_EQ(third.heldShown, third.held);
}

}  // namespace
}  // namespace roost::test
