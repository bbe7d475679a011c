/*
 * Checks offline how objects are created, carried, thrown, used, damaged and picked from the panel
 * or the touch controls. Most tests make objects through the SandboxMatch helpers, step the game
 * so that physics, delays and removals take effect, then read the state inside a ContextScope.
 * Creation leaves an ordinary object held by the local player's manager, and dropping, throwing or
 * removing it ends the hold before the next step. Objects that may vanish are watched through Weak
 * references, which read null once the object is gone. Limits and throw strengths run as parameter
 * tables.
 */
#include <gtest/gtest.h>

#include "camera_input/long_tap_button.h"
#include "hud/game_window.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "sandbox/inventary_widget.h"
#include "sandbox/inventory_input_controller.h"
#include "sandbox_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// ---- limits ------------------------------------------------------------------------------------

struct LimitCase {
  // Becomes the suffix of the test's name, so it holds letters and digits only, as the test
  // framework requires.
  const char* name;
  const char* what;
  int limit;           // the map's limit of that kind
  int heldOfFirst;     // how many of the first `limit` objects someone else holds
  const char* create;  // the template made once the scene is full
  bool made;
  const char* message;  // shown on refusal; empty when none
};

// Makes the test framework print the readable description of a failing case instead of its raw
// bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.what; }

class Limits : public SandboxMatch, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(Limits, AFullSceneMakesRoomOrRefusesWithTheMessage) {
  const LimitCase& c = GetParam();
  // The template's name decides which of the two limits is set and what fills the scene, so
  // vehicles are counted against vehicles and crates against other objects.
  const bool vehicle = std::string(c.create) == "SandboxSedan";
  {
    ContextScope s(*game.ctx);
    ArenaScript* arena = ArenaScript::instance();
    ASSERT_NE(arena, nullptr);
    (vehicle ? arena->maxVehiclesCount : arena->maxInvObjectsCount) = c.limit;
  }
  // Kept in order of creation, as the held ones are taken from the front. With a limit of 100 and
  // 99 held, the last crate made is the one left free.
  std::vector<InventoryObject*> first;
  for (int i = 0; i < c.limit; ++i) {
    InventoryObject* o = CreateAndDrop(vehicle ? "SandboxSedan" : "Crate");
    ASSERT_NE(o, nullptr) << i;
    first.push_back(o);
  }
  {
    ContextScope s(*game.ctx);
    // The holder id 999 is passed in place of the player's own, so these objects count as held by
    // someone else and cannot be cleared to make room.
    for (int i = 0; i < c.heldOfFirst; ++i) first[static_cast<size_t>(i)]->Select(999);
  }
  game.Frames(2);
  const int before = CountObjects(*game.ctx);
  // Cleared after the filling, so a message found later comes from the creation under test.
  game.ctx->log().ClearCaptured();
  InventoryObject* made = Create(c.create);
  game.Frames(3);
  EXPECT_EQ(made != nullptr, c.made) << c.what;
  if (c.made) {
    // An equal count proves a swap: with 100 crates the new barrel would make 101, so one free
    // crate must have gone. On refusal the same equality means that nothing was added or removed.
    EXPECT_EQ(CountObjects(*game.ctx), before) << c.what << ": one free object made room";
  } else {
    EXPECT_EQ(CountObjects(*game.ctx), before) << c.what;
    EXPECT_TRUE(LogHas(*game.ctx, c.message)) << c.what;
  }
  ContextScope s(*game.ctx);
  for (int i = 0; i < c.heldOfFirst; ++i)
    EXPECT_FALSE(first[static_cast<size_t>(i)]->destroyed()) << "held objects stay";
}

// The cases sit on both sides of one rule: a full scene gives up a free object if it has one, and
// refuses if all are held. At a limit of 3 with none held the fourth ball is made; at 10 vehicles
// with all 10 held the eleventh is refused.
INSTANTIATE_TEST_SUITE_P(
    Sandbox, Limits,
    ::testing::Values(LimitCase{"Object101OneFree", "the 101st object, one of them free", 100, 99, "Barrel", true, ""},
                      LimitCase{"Object101AllHeld", "the 101st object, all held", 100, 100, "Barrel", false,
                                "Too many objects in the scene"},
                      LimitCase{"SmallMapFourth", "a small map's 4th object", 3, 0, "Ball", true, ""},
                      LimitCase{"Vehicle11AllTaken", "the 11th vehicle, all taken", 10, 10, "SandboxSedan", false,
                                "Too many vehicles in the scene"},
                      LimitCase{"Vehicle3OneFree", "the 3rd vehicle, one free", 2, 1, "SandboxSedan", true, ""}),
    [](const ::testing::TestParamInfo<LimitCase>& i) { return std::string(i.param.name); });

// ---- carrying ----------------------------------------------------------------------------------

TEST_F(SandboxMatch, CarryDistanceDeepPushTurnAndCarThatFacesRight) {
  InventoryObject* crate = Create("Crate");
  ASSERT_NE(crate, nullptr);
  {
    ContextScope s(*game.ctx);
    EXPECT_EQ(manager()->held(), crate);
    EXPECT_TRUE(crate->isSelected());
    EXPECT_TRUE(manager()->selectionPoint.get());
    EXPECT_TRUE(manager()->connectionLine->gameObject().activeSelf()) << "the holding line shows";
    // While held, the body is kinematic, so the manager and not the physics step decides where it
    // is.
    EXPECT_TRUE(crate->gameObject().GetComponent<Rigidbody>()->isKinematic);
  }
  // The selection point settles on muzzle + direction * distance.
  game.Frames(120);
  {
    ContextScope s(*game.ctx);
    PlayerInventaryManager* m = manager();
    Transform* muzzle = m->Muzzle();
    // The stored direction is relative to the muzzle, so it is turned by the muzzle's rotation
    // before being scaled by the distance.
    const vec3 target = muzzle->position() + muzzle->rotation() * m->dirToItem * m->distanceToSelectedItem;
    EXPECT_LT(glm::length(m->point()->position() - target), 0.05f);
    // Turning: a drag of 100 pixels to the right turns it 50.5 degrees to the left.
    const quat before = crate->transform().rotation();
    m->SetRotationDelta(vec2(100, 0));
    // The inverse of the old rotation times the new one leaves just the turn added by the drag,
    // and its angle is the amount: 100 pixels give 50.5 degrees.
    const float turned = glm::degrees(glm::angle(glm::inverse(before) * crate->transform().rotation()));
    EXPECT_NEAR(turned, 50.5f, 0.1f);
    // The hand is emptied here so that the bridge starts from a manager that holds nothing.
    m->RemoveSelectedItem();
  }
  game.Frames(2);
  EXPECT_TRUE(Weak<InventoryObject>(crate).get() == nullptr || crate->destroyed());

  // A template deeper than 3 units starts half its depth further on.
  vec3 pivot, forward;
  {
    ContextScope s(*game.ctx);
    // Read before the bridge is made, so the offset is measured from where the pivot stood at its
    // creation.
    pivot = manager()->itemPivotContainer->position();
    forward = manager()->itemPivotContainer->forward();
  }
  InventoryObject* bridge = Create("Bridge");
  ASSERT_NE(bridge, nullptr);
  {
    ContextScope s(*game.ctx);
    EXPECT_NEAR(bridge->Size().z, 6.0f, 0.01f);
    const vec3 off = bridge->transform().position() - pivot;
    // Height is left out: the offset is projected on the horizontal forward direction. A depth of
    // 6 gives 6 / 2 = 3 units ahead of the pivot.
    EXPECT_NEAR(glm::dot(vec2(off.x, off.z), glm::normalize(vec2(forward.x, forward.z))), 3.0f, 0.05f);
    manager()->RemoveSelectedItem();
  }
  game.Frames(2);
  // A car faces 90 degrees to the right of the player.
  InventoryObject* car = Create("SandboxSedan");
  ASSERT_NE(car, nullptr);
  ContextScope s(*game.ctx);
  const vec3 f = car->transform().forward();
  const vec3 right = manager()->itemPivotContainer->right();
  // A dot product above 0.99 allows about 8 degrees between the car's forward and the player's
  // right.
  EXPECT_GT(glm::dot(f, right), 0.99f) << f.x << " " << f.y << " " << f.z << " / " << right.x << " " << right.y << " "
                                       << right.z;
}

struct ThrowCase {
  float progress;
  // Expected speed straight after the throw: the progress, raised to 0.12 if it is lower, times
  // 80. A progress of 0.05 gives 0.12 * 80 = 9.6, and 0.5 gives 40.
  float speed;
};

void PrintTo(const ThrowCase& c, std::ostream* os) { *os << "progress " << c.progress; }

class Throws : public SandboxMatch, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(Throws, StrengthIsTheProgressAtLeast012TimesEighty) {
  InventoryObject* ball = Create("Ball");
  ASSERT_NE(ball, nullptr);
  game.Frames(30);
  ContextScope s(*game.ctx);
  manager()->ThrowItem(GetParam().progress);
  EXPECT_EQ(manager()->held(), nullptr);
  EXPECT_FALSE(ball->isSelected());
  // The speed is read with no frame stepped since the throw, so gravity and drag have not changed
  // it yet. The body must also have stopped being kinematic, or the velocity would not move it.
  Rigidbody* rb = ball->gameObject().GetComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FALSE(rb->isKinematic);
  EXPECT_NEAR(glm::length(rb->velocity()), GetParam().speed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Sandbox, Throws,
                         ::testing::Values(ThrowCase{0.05f, 9.6f}, ThrowCase{0.12f, 9.6f}, ThrowCase{0.5f, 40.0f},
                                           ThrowCase{1.0f, 80.0f}),
                         [](const ::testing::TestParamInfo<ThrowCase>& i) {
                           // The progress becomes a whole percentage because a dot is not allowed
                           // in a test name: 0.5 gives Progress50.
                           return "Progress" + std::to_string(static_cast<int>(i.param.progress * 100));
                         });

TEST_F(SandboxMatch, ANonConvexObjectIsDroppedNotThrownAndNonPhysicsObjectsStandOnTheGround) {
  InventoryObject* arch = Create("Arch");
  ASSERT_NE(arch, nullptr);
  game.Frames(10);
  ContextScope s(*game.ctx);
  EXPECT_TRUE(arch->HasConcaveCollider());
  // Full progress would send a convex object off at 80. Here the hold must end all the same, but
  // without speed.
  manager()->ThrowItem(1.0f);
  EXPECT_EQ(manager()->held(), nullptr);
  Rigidbody* rb = arch->gameObject().GetComponent<Rigidbody>();
  // Both outcomes count as not thrown: an object with no body at all, or one whose body is at
  // rest.
  EXPECT_TRUE(rb == nullptr || glm::length(rb->velocity()) < 0.01f);
}

// ---- use, damage, breaking ---------------------------------------------------------------------

TEST_F(SandboxMatch, DoorsSwitchesAndSignsReactToUse) {
  InventoryObject* door = CreateAndDrop("Door");
  InventoryObject* lamp = CreateAndDrop("Lamp");
  InventoryObject* sign = CreateAndDrop("Sign");
  ASSERT_TRUE(door && lamp && sign);
  ContextScope s(*game.ctx);
  CharacterMotor* me = game.me();
  // Looks through the direct children only. A missing child reads the same as a hidden one, so
  // each part is also seen shown at some point, which proves that the name exists.
  auto shown = [](InventoryObject* o, const char* child) {
    for (Transform* t : o->transform().children())
      if (t->gameObject().name == child) return t->gameObject().activeSelf();
    return false;
  };
  // Near enough to use each.
  for (InventoryObject* o : {door, lamp}) {
    // Two units is within reach of both objects; nine units, tried further down, is not.
    o->transform().SetPosition(me->transform().position() + vec3(0, 0, 2));
    ASSERT_TRUE(o->CanUse(*me));
  }
  EXPECT_TRUE(shown(door, "Closed"));
  door->Use(*me);
  EXPECT_FALSE(shown(door, "Closed"));
  EXPECT_TRUE(shown(door, "Open"));
  // The second use reverses the first, so the door must return to its closed state rather than
  // stay open.
  door->Use(*me);
  EXPECT_TRUE(shown(door, "Closed"));
  EXPECT_FALSE(shown(lamp, "LightOn"));
  lamp->Use(*me);
  EXPECT_TRUE(shown(lamp, "LightOn"));
  // Too far: nothing.
  lamp->transform().SetPosition(me->transform().position() + vec3(0, 0, 9));
  EXPECT_FALSE(lamp->CanUse(*me));

  // A sign's text: cut to 24 characters, markup removed, on submit and on receipt.
  ASSERT_NE(sign->UseTextLabel(), nullptr);
  // Each row pairs the typed text with what the label must show. The brackets of a tag go but the
  // words inside it stay, a line break is removed without leaving a space, and an empty text is
  // accepted.
  struct {
    const char* typed;
    const char* shown;
  } texts[] = {{"Welcome to the farm of the roosters", "Welcome to the farm of t"},
               {"<color=red>Red</color>", "color=redRed/color"},
               {"", ""},
               {"Hi\nthere", "Hithere"}};
  for (auto& t : texts) {
    sign->OnUseTextSubmitted(t.typed);
    EXPECT_EQ(sign->UseTextLabel()->text, t.shown) << t.typed;
  }
  // A maximum of zero means no limit, so the full 35 characters are kept where the same text was
  // cut to 24 above.
  sign->useTextMaxChars = 0;
  sign->OnUseTextSubmitted("Welcome to the farm of the roosters");
  EXPECT_EQ(sign->UseTextLabel()->text, "Welcome to the farm of the roosters");
  // The use opens the window's prompt with the current text.
  sign->transform().SetPosition(me->transform().position() + vec3(0, 0, 2));
  sign->Use(*me);
  // The prompt is checked when the match has a game window; the use itself does not depend on it
  // here.
  if (GameWindow* w = GameWindow::instance()) {
    ASSERT_NE(w->useTextInput, nullptr);
    EXPECT_EQ(w->useTextInput->text, "Welcome to the farm of the roosters");
  }
}

TEST_F(SandboxMatch, FiftyHitPointsGoOnTheThirdHitAndAShotCrateBreaksOnce) {
  InventoryObject* barrel = CreateAndDrop("Barrel");
  InventoryObject* crate = CreateAndDrop("Crate");
  ASSERT_TRUE(barrel && crate);
  // Taken while both objects exist, so that their removal can be seen without touching the raw
  // pointers.
  Weak<InventoryObject> b(barrel), c(crate);
  {
    ContextScope s(*game.ctx);
    barrel->Damage(20, 0);
    barrel->Damage(20, 0);
  }
  game.Frames(2);
  ASSERT_TRUE(b.get());
  // 50 - 20 - 20 leaves 10, so the barrel survives two hits and the next one takes it below zero.
  EXPECT_FLOAT_EQ(barrel->hp, 10.0f);
  {
    ContextScope s(*game.ctx);
    barrel->Damage(20, 0);
    crate->Damage(1, 0);
    // The first hit has already started the break, so this one lands while it is under way.
    // Meanwhile the crate cannot be picked up.
    crate->Damage(1, 0);
    EXPECT_TRUE(crate->isBreaking);
    EXPECT_FALSE(crate->isSelectable);
  }
  game.Frames(2);
  EXPECT_FALSE(b.get()) << "the third hit removes the barrel";
  ASSERT_TRUE(c.get()) << "a break takes its delay";
  // Steps past the crate's own delay with 0.2 seconds to spare, so the check does not fall on the
  // very frame of the removal.
  game.ctx->StepSeconds(crate->destroyDelaySeconds + 0.2f);
  EXPECT_FALSE(c.get());
}

// A time bomb from the catalogue lies 3.23 s, then blows once: it hurts who
// stands by and clears what was built around it.
TEST_F(SandboxMatch, APlacedBarrelBombBlowsOnceAfterItsFuse) {
  // Shots do not break a ball or a house: the blast itself clears them,
  // the house though its collider sits on a child part, not on its root.
  InventoryObject* ball = CreateAndDrop("Ball");
  ASSERT_NE(ball, nullptr);
  game.Frames(2);
  InventoryObject* house = CreateAndDrop("House");
  ASSERT_NE(house, nullptr);
  game.Frames(2);
  InventoryObject* bomb = Create("BigBarrelBomb");
  ASSERT_NE(bomb, nullptr) << "the sandbox catalogue offers it";
  // All three should be gone after the blast, so from then on they are tested through these
  // references alone.
  Weak<InventoryObject> b(bomb), c(ball), h(house);
  CharacterMotor* me = game.me();
  int hurt = 0;
  {
    ContextScope s(*game.ctx);
    // Create was used without a drop, so this shows that the bomb leaves the hand by itself.
    // Either nothing is held, or what is recorded as held is no longer selected.
    EXPECT_FALSE(manager()->held() && manager()->held()->isSelected()) << "set down at once";
    me->DamagedBySomeone.Add([&](int32_t) { ++hurt; });
    // The house is put 4 units to the side of the bomb, so its place relative to the blast does
    // not depend on where it was created.
    house->transform().SetPosition(bomb->transform().position() + vec3(-4.0f, 0.0f, 0.0f));
  }
  const float full = me->HP();
  // The steps straddle the fuse of 3.23 seconds: 1 + 2 = 3 seconds is still before it, and the
  // further half second makes 3.5, just after it.
  game.ctx->StepSeconds(1.0f);
  {
    // Walking into it does not set it off early.
    ContextScope s(*game.ctx);
    // The character stays 0.6 units from the bomb, which also puts it within the blast when the
    // health is compared later.
    me->PlaceAt(bomb->transform().position() + vec3(0.0f, 0.0f, -0.6f), mathf::kIdentity);
  }
  game.ctx->StepSeconds(2.0f);
  EXPECT_TRUE(b.get()) << "not before its fuse has burnt";
  EXPECT_TRUE(c.get());
  EXPECT_EQ(me->HP(), full);
  game.ctx->StepSeconds(0.5f);
  EXPECT_FALSE(b.get()) << "gone once it blew";
  EXPECT_FALSE(c.get()) << "the ball beside it is cleared";
  EXPECT_FALSE(h.get()) << "and the house";
  EXPECT_LT(me->HP(), full);
  const int hits = hurt;  // one for each part of the body the blast reaches
  EXPECT_GT(hits, 0);
  game.ctx->StepSeconds(3.0f);
  EXPECT_EQ(hurt, hits) << "one blast";
}

// ---- the inventory panel -----------------------------------------------------------------------

TEST_F(SandboxMatch, ThePanelListsAllowedItemsSkipsMissingOnesAndBlocksQuickClicks) {
  ContextScope s(*game.ctx);
  InventaryWidget* w = InventaryWidget::instance();
  ASSERT_NE(w, nullptr) << "a sandbox match has its inventory";
  EXPECT_FALSE(w->isOpen());
  GameWindow* gw = GameWindow::instance();
  ASSERT_NE(gw, nullptr);
  gw->OnInventoryBtn();
  EXPECT_TRUE(w->isOpen());
  const DataModel* dm = DataModel::instance();
  const InventoryCategory& props = dm->InventoryCategories.front();
  w->CreateItems(props);
  const std::vector<std::string> titles = w->ItemTitles();
  // Equal counts mean that every item named in this category has a template; one missing from the
  // catalogue would make the list shorter.
  EXPECT_EQ(titles.size(), props.items.size());
  EXPECT_EQ(titles.front(), "Crate");
  // A category naming a template nobody has made yet lists the others.
  InventoryCategory partial = props;
  // One reference is added and the expected count stays the same, so the unknown template is
  // skipped without losing the rest of the list.
  partial.items.push_back(TemplateRef{"NotMadeYet"});
  w->CreateItems(partial);
  EXPECT_EQ(w->ItemTitles().size(), props.items.size());
  // A click makes the object and closes the panel; a second one at once is absorbed.
  const int before = CountObjects(*game.ctx);
  w->OnItemClick(Template(*game.ctx, "Ball"));
  EXPECT_TRUE(w->locked());
  // The first ball is let go so that the second click meets a free hand, and the lock alone has to
  // stop it.
  manager()->DeselectCurrentItem();
  w->OnItemClick(Template(*game.ctx, "Ball"));
  game.ctx->StepFrames(2);
  // Two clicks but one more object: the second click was dropped, not kept for later.
  EXPECT_EQ(CountObjects(*game.ctx), before + 1);
  EXPECT_FALSE(w->isOpen()) << "creating closes the panel";
  // The lock runs out with game time, so a second is stepped before it is expected to be open.
  game.ctx->StepSeconds(1.0f);
  EXPECT_FALSE(w->locked());
}

}  // namespace

namespace {

TEST_F(SandboxMatch, TheOnScreenControlsPickUpWhatTheAimMeetsAndShowWhatFits) {
  InventoryObject* crate = CreateAndDrop("Crate");
  ASSERT_NE(crate, nullptr);
  game.Frames(3);
  ContextScope s(*game.ctx);
  auto* controls = game.ctx->FindObjectOfType<InventoryInputController>();
  ASSERT_NE(controls, nullptr);
  // The buttons are a touch screen's; a keyboard and mouse use keys.
  game.ctx->Get<Input>().SetTouchSupported(false);
  game.ctx->StepFrames(2);
  EXPECT_FALSE(controls->selectItemBtn->gameObject().activeSelf());
  game.ctx->Get<Input>().SetTouchSupported(true);
  game.ctx->StepFrames(1);
  game.ctx->StepFrames(1);
  EXPECT_TRUE(controls->selectItemBtn->gameObject().activeSelf());
  EXPECT_FALSE(controls->deselectItemBtn->gameObject().activeSelf());
  // The crate where the aim ray goes, 5 units ahead of the camera.
  Camera* cam = Camera::main(*game.ctx);
  ASSERT_NE(cam, nullptr);
  Rigidbody* rb = crate->gameObject().GetComponent<Rigidbody>();
  // Kinematic, so the crate stays in the air where it is put instead of falling out of the aim
  // ray.
  rb->isKinematic = true;
  // The middle of the screen serves as the aim unless the game window supplies the point of its
  // cross.
  vec2 aim(game.ctx->screen().width * 0.5f, game.ctx->screen().height * 0.5f);
  if (GameWindow* w = GameWindow::instance()) w->AimCrossScreenPoint(aim);
  // Turned until the first 6 units of the view are clear of the map (the
  // spawn may face a fence), the crate out of the way meanwhile.
  crate->transform().SetPosition(vec3(0, -500, 0));
  CharacterMotor* me = game.me();
  // Eight turns of 45 degrees cover the full circle. The loop stops at the first direction in
  // which nothing solid is met within 6 units, one more than the crate's distance.
  for (int turn = 0; turn < 8; ++turn) {
    const Ray look = cam->ScreenPointToRay(aim);
    RaycastHit blocker;
    if (!PhysicsWorld::Of(*game.ctx).Raycast(look.origin, look.direction, blocker, 6.0f,
                                             layermask::DefaultRaycastLayers, QueryTriggers::Ignore))
      break;
    me->PlaceAt(me->transform().position(), me->transform().rotation() * mathf::Euler(0, 45, 0));
    // The camera gets a few frames to follow the turned character before the next ray is taken
    // from it.
    game.ctx->StepFrames(3);
  }
  // Taken afresh after the loop, since the last turn moved the view and an older ray would put the
  // crate off the aim.
  const Ray ray = cam->ScreenPointToRay(aim);
  crate->transform().SetPosition(ray.origin + ray.direction * 5.0f);
  game.ctx->StepFrames(2);
  controls->SelectBtnClick();
  EXPECT_EQ(manager()->held(), crate) << "the aim ray picked it up";
  // Picking up at a distance keeps that distance: it must equal the gap between the muzzle and the
  // selection point, instead of a fixed carrying length.
  EXPECT_NEAR(manager()->distanceToSelectedItem,
              glm::length(manager()->point()->position() - manager()->Muzzle()->position()), 0.01f);
  // The buttons follow the hold on the next frame, so one is stepped before their visibility is
  // read, here and after the throw.
  game.ctx->StepFrames(1);
  EXPECT_FALSE(controls->selectItemBtn->gameObject().activeSelf());
  EXPECT_TRUE(controls->deselectItemBtn->gameObject().activeSelf());
  EXPECT_TRUE(controls->throwBtn->gameObject().activeSelf());
  EXPECT_TRUE(controls->rotationPanel->gameObject().activeSelf());
  controls->OnThrowBtn(0.05f);
  EXPECT_EQ(manager()->held(), nullptr);
  // The button path has the same lower bound as a direct throw: 0.05 is raised to 0.12, and 0.12 *
  // 80 = 9.6.
  EXPECT_NEAR(glm::length(rb->velocity()), 9.6f, 0.01f);
  game.ctx->StepFrames(1);
  EXPECT_TRUE(controls->selectItemBtn->gameObject().activeSelf());
}

}  // namespace
