// The helicopter and the plane read the same presses: each way to climb or
// descend (keys, pad triggers, the touch panel's lift buttons) reaches the
// craft with the sign it flies by. The helicopter climbs on a positive lift;
// the plane's lift is its pitch, where the nose comes up on a negative one.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/input/gamepad.h"
#include "vehicle_fixture.h"
#include "vehicles/heli_input_controller.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/plane_controller.h"
#include "vehicles/plane_input_controller.h"

using namespace roost;
using namespace roost::test;

namespace {

constexpr int kPad = 3;

struct Press {
  const char* what;
  float climb;  // +1 up, -1 down
  std::function<void(Game&, bool)> hold;
};

void HoldKey(Game& g, Key k, bool down) { down ? g.ctx->Get<Input>().PressKey(k) : g.ctx->Get<Input>().ReleaseKey(k); }

void HoldTrigger(Game& g, PadAxis a, bool down) { g.ctx->Get<Gamepad>().SetAxis(kPad, a, down ? 1.0f : 0.0f); }

// The panel's lift buttons, pressed on whichever craft's panel is live.
void HoldPanel(Game& g, bool up, bool down) {
  if (auto* h = g.ctx->FindObjectOfType<HeliInputController>(true)) {
    if (up)
      down ? h->OnEngineUpBtnDown() : h->OnEngineUpBtnUp();
    else
      down ? h->OnEngineDownBtnDown() : h->OnEngineDownBtnUp();
  }
  if (auto* p = g.ctx->FindObjectOfType<PlaneInputController>(true)) {
    if (up)
      down ? p->OnEngineUpBtnDown() : p->OnEngineUpBtnUp();
    else
      down ? p->OnEngineDownBtnDown() : p->OnEngineDownBtnUp();
  }
}

const Press kPresses[] = {
    {"Space", 1.0f, [](Game& g, bool d) { HoldKey(g, Key::Space, d); }},
    {"Left Shift", -1.0f, [](Game& g, bool d) { HoldKey(g, Key::LeftShift, d); }},
    {"C", -1.0f, [](Game& g, bool d) { HoldKey(g, Key::C, d); }},
    {"right trigger", 1.0f, [](Game& g, bool d) { HoldTrigger(g, PadAxis::RightTrigger, d); }},
    {"left trigger", -1.0f, [](Game& g, bool d) { HoldTrigger(g, PadAxis::LeftTrigger, d); }},
    {"panel up", 1.0f, [](Game& g, bool d) { HoldPanel(g, true, d); }},
    {"panel down", -1.0f, [](Game& g, bool d) { HoldPanel(g, false, d); }},
};

struct Craft {
  const char* templateName;
  float liftPerClimb;  // the craft's lift for a climb of +1
  std::function<float(Vehicle*)> lift;
};

const Craft kCrafts[] = {
    {"Heli", 1.0f, [](Vehicle* v) { return static_cast<HelicopterController*>(v)->liftForce; }},
    {"Plane", -1.0f, [](Vehicle* v) { return static_cast<PlaneController*>(v)->liftForce; }},
};

}  // namespace

TEST(PilotControls, EveryWayToClimbOrDescendReachesBothCraftsWithTheirSign) {
  for (const Craft& craft : kCrafts) {
    Game g{"Pilot"};
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    AddField(g);
    ContextScope s(*g.ctx);
    g.ctx->Get<Gamepad>().Connect(kPad);
    GameObject* o = g.net().Instantiate(craft.templateName, kField + vec3(0, 1.2f, 0), mathf::kIdentity);
    ASSERT_NE(o, nullptr) << craft.templateName;
    auto* v = o->GetComponent<Vehicle>();
    ASSERT_NE(v, nullptr);
    g.ctx->StepSeconds(1.0f);
    CharacterMotor* m = g.me();
    m->PlaceAt(v->transform().position() + vec3(4, 0, 0), mathf::kIdentity);
    m->myCar = v;
    CarOrPlayerSwitcher::instance(*g.ctx)->EnterCar();
    ASSERT_TRUE(m->isInCar) << craft.templateName;
    g.Frames(2);
    for (const Press& p : kPresses) {
      p.hold(g, true);
      g.Frames(1);
      EXPECT_FLOAT_EQ(craft.lift(v), p.climb * craft.liftPerClimb) << craft.templateName << ", " << p.what;
      p.hold(g, false);
      g.Frames(1);
      EXPECT_FLOAT_EQ(craft.lift(v), 0.0f) << craft.templateName << ", " << p.what << " let go";
    }
  }
}
