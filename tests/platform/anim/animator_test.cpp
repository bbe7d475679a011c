/*
 * Poses a small rig through an Animator and checks the states it enters, the bone transforms it
 * writes and the events it sends. Most tests build a fresh Rig, change a parameter or ask for a
 * state, then call Evaluate with a chosen number of seconds, so each expected angle follows from
 * the time added up so far. Parameter changes show up in states and bones at the next Evaluate or
 * stepped frame, so the checks on them come after one.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

// Counts the animation events it hears.
class EventCounter : public Component {
  ROOST_COMPONENT(EventCounter)
 public:
  int hits = 0;
  void Hit() { ++hits; }
  // The clip event in Rig refers to this method by the string "Hit", so the name registered here
  // and the name in the event must stay the same.
  static void Describe(TypeBuilder<EventCounter>& t) { t.Method("Hit", &EventCounter::Hit); }
};
ROOST_COMPONENT_IMPL(EventCounter)

namespace {

// A leg that swings on the base layer (walk when "Speed" > 0.6) and an arm
// that an upper layer raises.
struct Rig {
  Context ctx;
  GameObject* root = nullptr;
  Transform* leg = nullptr;
  Transform* arm = nullptr;
  Animator* anim = nullptr;
  EventCounter* events = nullptr;

  // The closing single frame lets the animator settle before a test looks at it: "Speed" starts at
  // 0.5, below the 0.6 threshold, so the base layer rests in Idle and the top layer in Rest.
  Rig() {
    root = ctx.CreateObject("Model");
    leg = &ctx.CreateObject("Leg", &root->transform())->transform();
    arm = &ctx.CreateObject("Arm", &root->transform())->transform();
    // A rest height of 1 rather than 0 lets the tests tell an offset from an absolute position:
    // the lift track adds to this height.
    arm->SetLocalPosition(vec3(0.5f, 1, 0));
    anim = root->AddComponent<Animator>();
    events = root->AddComponent<EventCounter>();
    anim->parameters = {{"Speed", "float", 0.5f}, {"Attack", "bool", 0}, {"Wave", "trigger", 0}};
    // A sine of amplitude 30 around 0 with a quarter-cycle head start: +30 at 0 s, and -30 half a
    // second later.
    AnimTrack swing{"Leg", "rotX", "sine", 0, 30, 1, 0.25f};  // starts at +30
    AnimTrack raise{"Arm", "rotZ", "ramp", 0, 90, 1, 0};
    AnimTrack lift{"Arm", "posY", "ramp", 0, 0.5f, 1, 0};
    anim->clips = {{"Walk", 1.0f, true, {swing}}, {"Raise", 1.0f, false, {raise, lift}}};
    // The "Hit" event sits at 0.5 in a state whose clip lasts one second, so it falls due at 0.5
    // s, 1.5 s, 2.5 s and so on while Walk loops.
    AnimLayer base{"Base", 1, "Idle", {{"Idle", "", 1, {}}, {"Walk", "Walk", 1, {{0.5f, "Hit"}}}}, {}};
    // Zero-length transitions switch at once, without a blend, so a test sees the new state's pose
    // after a single Evaluate.
    base.transitions = {{"Idle", "Walk", 0.0f, false, {{"Speed", "greater", 0.6f}}},
                        {"Walk", "Idle", 0.0f, false, {{"Speed", "less", 0.6f}}}};
    AnimLayer top{"Top", 1, "Rest", {{"Rest", "", 1, {}}, {"Raise", "Raise", 1, {}}}, {}};
    top.transitions = {{"", "Raise", 0.0f, false, {{"Wave", "trigger", 0}}}};
    anim->layers = {base, top};
    ctx.StepFrames(1);
  }
  float LegPitch() const {
    // Brings the angle into the signed range the tracks use: a reading of 330 becomes -30, while
    // 30 stays as it is.
    float x = leg->localEulerAngles().x;
    return x > 180 ? x - 360 : x;
  }
  float ArmRoll() const {
    float z = arm->localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
};

TEST(Animator, FloatParametersDriveTransitionsAndClipsPoseTheBones) {
  Rig r;
  EXPECT_TRUE(r.anim->problems().empty());
  EXPECT_TRUE(r.anim->IsInState("Base.Idle"));
  EXPECT_NEAR(r.LegPitch(), 0.0f, 1e-3f);
  r.anim->SetFloat("Speed", 1.0f);
  // Evaluating zero seconds still takes the transition and writes the pose, with Walk at its very
  // start.
  r.anim->Evaluate(0.0f);
  EXPECT_TRUE(r.anim->IsInState("Walk"));
  EXPECT_NEAR(r.LegPitch(), 30.0f, 1e-2f);
  r.anim->Evaluate(0.5f);  // half a swing later
  EXPECT_NEAR(r.LegPitch(), -30.0f, 1e-2f);
  r.anim->SetFloat("Speed", 0.5f);
  r.anim->Evaluate(0.1f);
  EXPECT_TRUE(r.anim->IsInState("Base.Idle"));
  EXPECT_NEAR(r.LegPitch(), 0.0f, 1e-3f) << "the rest pose comes back";
  // Damped toward a target, never past it.
  r.anim->SetFloat("Speed", 1.0f, 0.12f, 0.06f);
  EXPECT_GT(r.anim->GetFloat("Speed"), 0.5f);
  EXPECT_LT(r.anim->GetFloat("Speed"), 1.0f);
}

TEST(Animator, EventsCallNamedMethodsOncePerPass) {
  Rig r;
  r.anim->SetFloat("Speed", 1.0f);
  r.anim->Evaluate(0.0f);
  // Walk is now at 0.4 s, just short of the event.
  r.anim->Evaluate(0.4f);
  EXPECT_EQ(r.events->hits, 0);
  r.anim->Evaluate(0.2f);  // passes 0.5
  EXPECT_EQ(r.events->hits, 1);
  // From 0.6 s to 1.6 s, crossing 1.5 s.
  r.anim->Evaluate(1.0f);  // exactly one more pass
  EXPECT_EQ(r.events->hits, 2);
  // From 1.6 s to 3.6 s, crossing 2.5 s and 3.5 s, so both hits must arrive from this one call.
  r.anim->Evaluate(2.0f);  // two passes in one long frame
  EXPECT_EQ(r.events->hits, 4);
}

TEST(Animator, CrossFadesBlendAndUpperLayersOverrideByWeight) {
  Rig r;
  // A trigger fires its transition once and is used up.
  r.anim->SetTrigger("Wave");
  // The same call that takes the trigger also advances Raise by the full 0.5 s: half of 90
  // degrees, and half of the 0.5 lift on top of the rest height 1.
  r.anim->Evaluate(0.5f);
  EXPECT_TRUE(r.anim->IsInState("Top.Raise"));
  EXPECT_FALSE(r.anim->GetBool("Wave"));
  EXPECT_NEAR(r.ArmRoll(), 45.0f, 0.1f);
  EXPECT_NEAR(r.arm->localPosition().y, 1.25f, 1e-3f) << "positions move from the rest pose";
  r.anim->Evaluate(1.0f);  // a one-shot clip holds its end
  EXPECT_NEAR(r.ArmRoll(), 90.0f, 0.1f);
  // Fading back to the rest state over 0.4 s: half way is half the pose.
  ASSERT_TRUE(r.anim->CrossFade("Top.Rest", 0.4f));
  r.anim->Evaluate(0.2f);
  EXPECT_TRUE(r.anim->IsInTransition(1));
  EXPECT_NEAR(r.ArmRoll(), 45.0f, 0.5f);
  // The fade has now had 0.5 s in total, more than its 0.4 s, so it has ended.
  r.anim->Evaluate(0.3f);
  EXPECT_FALSE(r.anim->IsInTransition(1));
  EXPECT_NEAR(r.ArmRoll(), 0.0f, 1e-3f);
  // A half-weight layer moves its channels half way.
  r.anim->SetLayerWeight(1, 0.5f);
  // Starts Raise at its end, the 90 degree pose. "Raise" exists on the top layer alone, so its
  // name is enough to find it with -1 given as the layer.
  ASSERT_TRUE(r.anim->Play("Raise", -1, 1.0f));
  r.anim->Evaluate(0.0f);
  EXPECT_NEAR(r.ArmRoll(), 45.0f, 0.1f);
}

TEST(Animator, UnknownNamesAreRefusedOrReportedNeverFatal) {
  Rig r;
  EXPECT_FALSE(r.anim->Play("Nope"));
  EXPECT_FALSE(r.anim->CrossFade("Top.Nope", 0.2f));
  r.anim->SetFloat("Nope", 3.0f);
  EXPECT_EQ(r.anim->GetFloat("Nope"), 0.0f);
  EXPECT_TRUE(r.anim->IsInState("Top.Rest"));

  Context ctx;
  GameObject* g = ctx.CreateObject("Broken");
  auto* a = g->AddComponent<Animator>();
  // Each quoted name checked below is a reference that leads nowhere: a bone, a channel, a state's
  // clip, a default state, a transition target and a condition's parameter.
  a->clips = {{"C", 1, true, {{"NoBone", "rotX", "sine", 0, 1, 1, 0}, {"", "spin", "sine", 0, 1, 1, 0}}}};
  a->layers = {{"L", 1, "Missing", {{"S", "NoClip", 1, {}}}, {{"S", "T", 0.1f, false, {{"nobody", "true", 0}}}}}};
  ctx.StepFrames(2);
  std::string all;
  for (const std::string& p : a->problems()) all += p + "\n";
  for (const char* name : {"'NoBone'", "'spin'", "'NoClip'", "'Missing'", "'T'", "'nobody'"})
    EXPECT_NE(all.find(name), std::string::npos) << name << " in\n" << all;
  // With its default state missing, the layer still runs, in the one state it has.
  EXPECT_TRUE(a->IsInState("L.S"));
}

// The character's own controller, as authored in its model template.
TEST(Animator, BonesTheClipsLeaveAloneAreTheGamesToWrite) {
  Rig r;
  // Created after the rig's first frame, so the lookup by name must also find bones that join
  // late.
  Transform* spine = &r.ctx.CreateObject("Spine", &r.root->transform())->transform();
  EXPECT_EQ(r.anim->Bone("Spine"), spine);
  spine->SetLocalEulerAngles(vec3(20, 0, 0));
  r.anim->SetFloat("Speed", 1.0f);
  // Walk poses the leg during these frames, which shows that an animator busy with other bones
  // leaves the spine's angle alone.
  r.ctx.StepFrames(5);
  EXPECT_NEAR(spine->localEulerAngles().x, 20.0f, 1e-3f);
}

}  // namespace
}  // namespace roost
