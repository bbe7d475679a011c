// What floats over the world in a real offline match: the damage numbers
// and their pool, the hit arrows and the flash, our health bar, the vehicle
// labels and health bar against a stand-in vehicle, and AutoHideAfter.

#include <gtest/gtest.h>

#include "core/data_model.h"
#include "hud/auto_hide_after.h"
#include "hud/damage_fx_widget.h"
#include "hud/hip_points_widget.h"
#include "hud/hp_bar.h"
#include "hud/hud_info.h"
#include "hud/hud_manager.h"
#include "hud/player_ui_hud.h"
#include "match/match_fixture.h"
#include "platform/net/net_view.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "weapons/pickups.h"

namespace roost::test {

// A vehicle as the vehicles will offer it to the overlays.
class StandInCar : public Component, public IHudVehicle {
  ROOST_COMPONENT(StandInCar)
 public:
  int32_t viewId = 950;
  // Where the label is anchored. It starts out null, so a test that asks for a label sets it
  // first.
  Transform* pivot = nullptr;
  // Null stands for an empty vehicle, which is labelled with the placeholder name.
  MatchCharacter* driver = nullptr;
  // Plain fields, so a test can change the health between two frames and see the bar follow.
  float hp = 100.0f, maxHp = 100.0f;
  int32_t HudViewId() const override { return viewId; }
  Transform* HudPivot() const override { return pivot; }
  MatchCharacter* HudDriver() const override { return driver; }
  float HudHealth() const override { return hp; }
  float HudMaxHealth() const override { return maxHp; }
};
ROOST_COMPONENT_IMPL(StandInCar)

namespace {

// A running offline match with shortcuts to the overlays under test. The accessors look their
// object up on each call instead of keeping a pointer, and the tests assert ok before using them.
struct Overlays {
  Game g;
  bool ok = false;
  Overlays() {
    ok = g.PlayOffline(GameMode::PvP, "Dust");
    g.Frames(5);
  }
  HUDManager* hud() { return Instance<HUDManager>::Get(*g.ctx); }
  DamageFXWidget* fx() { return g.ctx->FindObjectOfType<DamageFXWidget>(); }
  HipPointsWidget* bar() { return Instance<HipPointsWidget>::Get(*g.ctx); }
  Camera* cam() { return Camera::main(*g.ctx); }
  // Measured from where the camera is at the time of the call; a negative distance gives a point
  // behind it.
  vec3 Ahead(float d) { return cam()->transform().position() + cam()->transform().forward() * d; }
  // Something with a view standing at `pos`, to be hurt by.
  int32_t Attacker(const vec3& pos, int32_t id) {
    ContextScope s(*g.ctx);
    GameObject* o = g.ctx->CreateObject("Attacker" + std::to_string(id));
    o->transform().SetPosition(pos);
    auto* v = o->AddComponent<net::NetView>();
    // The id is set before the view is registered, so that damage carrying this id can be traced
    // back to a position.
    v->viewID = id;
    g.net().Register(*v);
    return id;
  }
  // Our character standing still, facing `yaw`.
  void Face(float yaw) {
    ContextScope s(*g.ctx);
    CharacterMotor* me = g.me();
    // Placed at its own position, so only the rotation changes. The look point comes second
    // because it is built from the new forward direction.
    me->PlaceAt(me->transform().position(), mathf::Euler(0, yaw, 0));
    me->TargetAndLookPoint = me->transform().position() + me->transform().forward() * 100.0f;
  }
  // The frame after the damage lets the widgets react before the test looks at them.
  void Hurt(float dmg, int32_t fromWhom) {
    {
      ContextScope s(*g.ctx);
      g.me()->ApplyDamage(dmg, fromWhom);
    }
    g.Frames(1);
  }
};

// The text sits inside a parent object, and it is the parent that is moved, scaled, faded and
// switched off.
RectTransform* RootRectOf(Text* t) { return t->transform().parent()->gameObject().GetComponent<RectTransform>(); }

TEST(HudOverlays, ADamageNumberShowsTheAmountAtTheHitThenRisesGrowsFadesAndGoesBack) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  HUDManager* hud = t.hud();
  ASSERT_NE(hud, nullptr);
  // Moved off the centre of the view, so a number simply put in the middle would not pass.
  const vec3 hit = t.Ahead(8.0f) + vec3(0.5f, 0.3f, 0);
  hud->ShowTextDamage(25.0f, hit);
  Text* text = hud->LastDamageText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "25");
  RectTransform* r = RootRectOf(text);
  // WorldToScreenPoint gives pixels while anchoredPosition is in canvas units, hence the division
  // by the scale factor.
  const vec3 screen = t.cam()->WorldToScreenPoint(hit) / hud->canvas->scaleFactor();
  EXPECT_NEAR(r->anchoredPosition.x, screen.x, 0.5f);
  EXPECT_NEAR(r->anchoredPosition.y, screen.y, 0.5f);

  // Part way through the animation: the ranges below only ask that growing and fading have begun
  // and not ended. Another 0.2 seconds finishes it.
  t.g.ctx->StepSeconds(0.2f);
  auto* group = r->gameObject().GetComponent<CanvasGroup>();
  EXPECT_GT(r->anchoredPosition.y, screen.y + 10.0f);
  EXPECT_GT(r->transform().localScale().x, 1.1f);
  EXPECT_LT(r->transform().localScale().x, 1.4f);
  EXPECT_LT(group->alpha, 0.9f);
  EXPECT_GT(group->alpha, 0.1f);
  t.g.ctx->StepSeconds(0.2f);
  EXPECT_EQ(hud->liveDamageTexts(), 0);
  // The object is switched off but still exists, which is why the pointer taken earlier can still
  // be read.
  EXPECT_FALSE(r->gameObject().activeSelf());

  // The number in its shortest form; a hit behind the camera stays off screen.
  const struct {
    float dmg;
    const char* text;
  } cases[] = {{12.5f, "12.5"}, {0.1f, "0.1"}, {140.0f, "140"}};
  for (auto& c : cases) {
    hud->ShowTextDamage(c.dmg, hit);
    EXPECT_EQ(hud->LastDamageText()->text, c.text);
  }
  hud->ShowTextDamage(5.0f, t.Ahead(-8.0f));
  // An exact comparison works here because the off-screen place is a fixed value and not a
  // projected one.
  EXPECT_EQ(RootRectOf(hud->LastDamageText())->anchoredPosition.x, -9900.0f);
}

TEST(HudOverlays, DamageNumbersMakeNoNewObjectsOnceThePoolHasWarmedUp) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  HUDManager* hud = t.hud();
  EXPECT_EQ(hud->damageTextPool()->totalCount(), HUDManager::kDamageTextPool);
  // Ten seconds of a hit every tenth of a second: never more than four up.
  // The pickup generator would drop its boxes meanwhile; it is not ours to count.
  for (AmmoGenerator* gen : t.g.ctx->FindObjectsOfType<AmmoGenerator>()) t.g.ctx->DestroyImmediate(&gen->gameObject());
  // Counted after the generators are gone, so that any difference at the end comes from the damage
  // numbers.
  const size_t objects = t.g.ctx->allObjects().size();
  for (int frame = 0; frame < 600; ++frame) {
    if (frame % 6 == 0) hud->ShowTextDamage(10.0f, t.Ahead(6.0f));
    t.g.Frames(1);
  }
  EXPECT_EQ(hud->damageTextPool()->totalCount(), HUDManager::kDamageTextPool);
  EXPECT_EQ(t.g.ctx->allObjects().size(), objects);
  // Lets the last numbers run out, so that the first burst starts with none showing and the count
  // of live ones is exactly eight.
  t.g.ctx->StepSeconds(0.5f);
  // A burst of eight grows the pool once; the next burst reuses it.
  for (int burst = 0; burst < 2; ++burst) {
    // No frame runs inside this loop, so all eight are up together and none can be reused within
    // the burst.
    for (int i = 0; i < 8; ++i) hud->ShowTextDamage(10.0f, t.Ahead(6.0f));
    EXPECT_EQ(hud->liveDamageTexts(), 8);
    t.g.ctx->StepSeconds(0.5f);
    EXPECT_EQ(hud->damageTextPool()->totalCount(), 8);
  }
}

TEST(HudOverlays, AHitArrowPointsTowardTheAttackerAndTurnsWithThePlayer) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  DamageFXWidget* fx = t.fx();
  ASSERT_NE(fx, nullptr);
  // Facing yaw 0 makes +z ahead and +x right, which the offsets in the table depend on.
  t.Face(0.0f);
  const vec3 me = t.g.me()->transform().position();
  // Degrees counter-clockwise from the screen's up.
  const struct {
    // Where the attacker stands relative to us. For example (6, 0, 0) is to our right, a quarter
    // turn clockwise from up, so -90; (4, 0, 4) is ahead and to the right, so -45.
    vec3 offset;
    float angle;
  } cases[] = {{{6, 0, 0}, -90}, {{0, 0, 6}, 0}, {{-6, 0, 0}, 90}, {{0, 0, -6}, 180}, {{4, 0, 4}, -45}};
  // Every attacker gets its own id, and the arrows keep the order of the hits: index 0 is the
  // attacker on the right, index 1 the one ahead.
  int32_t id = 901;
  for (auto& c : cases) {
    t.Hurt(1.0f, t.Attacker(me + c.offset, id++));
    ASSERT_FALSE(fx->FXList.empty());
    const float a = fx->ScreenAngleOf(fx->FXList.back());
    // 180 and -180 are the same direction, so for the attacker behind us the sign is dropped.
    EXPECT_NEAR(std::fabs(c.angle) == 180 ? std::fabs(a) : a, c.angle, 1.0f) << c.offset.x << "," << c.offset.z;
  }
  EXPECT_EQ(fx->FXList.size(), 5u);
  // Turned to face the right: the attacker that stood ahead is now on the left.
  t.Face(90.0f);
  t.g.Frames(1);
  // With the player turned by 90 degrees, the attacker from straight ahead moves from 0 to 90, and
  // the one from the right moves from -90 to 0.
  EXPECT_NEAR(fx->ScreenAngleOf(fx->FXList[1]), 90.0f, 1.0f);
  EXPECT_NEAR(fx->ScreenAngleOf(fx->FXList[0]), 0.0f, 1.0f);

  // A sixth arrow within the two seconds pushes out the oldest.
  GameObject* oldest = fx->FXList.front().obj.get();
  t.Hurt(1.0f, 901);
  EXPECT_EQ(fx->FXList.size(), 5u);
  EXPECT_FALSE(oldest->activeSelf());
  // They fade and are gone after two seconds.
  t.g.ctx->StepSeconds(1.0f);
  EXPECT_LT(fx->FXList.back().group->alpha, 0.6f);
  // Together with the second before, this makes 2.1 seconds, just past the life of the newest
  // arrow.
  t.g.ctx->StepSeconds(1.1f);
  EXPECT_TRUE(fx->FXList.empty());
}

TEST(HudOverlays, AHurtWithNoAttackerToPointAtFlashesTheScreenInstead) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  DamageFXWidget* fx = t.fx();
  for (int32_t from : {-1, 0, 777}) {  // a fall, the zone or a bot, an attacker already gone
    t.Hurt(2.0f, from);
    EXPECT_TRUE(fx->FXList.empty()) << from;
    EXPECT_TRUE(fx->rangeDmgFXImg->gameObject().activeSelf()) << from;
    // At 0.3 seconds the flash must still be strong, and by 0.7 it must be off, so each source in
    // the loop has to light it anew.
    t.g.ctx->StepSeconds(0.3f);
    EXPECT_GT(fx->rangeDmgFXImg->color.w, 0.8f) << from;
    t.g.ctx->StepSeconds(0.4f);
    EXPECT_FALSE(fx->rangeDmgFXImg->gameObject().activeSelf()) << from;
  }
}

TEST(HudOverlays, TheHealthBarFollowsOurHitPointsInLengthAndColour) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  HipPointsWidget* bar = t.bar();
  ASSERT_NE(bar, nullptr);
  // The dark back keeps its width, so it serves as the length of a full bar.
  const float full = bar->darkBack->sizeDelta.x;
  auto width = [&] { return bar->line->rectTransform()->sizeDelta.x; };
  EXPECT_FLOAT_EQ(width(), full);
  EXPECT_NE(ui::Find(*t.g.ctx, "MainUI/Clock"), nullptr);
  EXPECT_EQ(ui::Find(*t.g.ctx, "MainUI/Health"), nullptr) << "the bar replaces the old number";
  const Color green(0.1f, 0.9f, 0.0f, 1.0f), orange(0.9f, 0.6f, 0.0f, 1.0f), red(0.9f, 0.0f, 0.0f, 1.0f);
  // The hits add up from 70, so the order of the rows matters: 70 - 25 = 45, then 33, 15 and 0.1.
  // As shares of 70 these are about 64, 47, 21 and 0.1 percent, which gives green, orange, red and
  // red. The last row also shows that the label rounds up: 0.1 reads as 1, never as 0 for someone
  // still alive.
  const struct {
    float hit, hp;
    Color color;
    const char* text;
  } cases[] = {{25, 45, green, "45"}, {12, 33, orange, "33"}, {18, 15, red, "15"}, {14.9f, 0.1f, red, "1"}};
  for (auto& c : cases) {
    t.Hurt(c.hit, -1);
    ASSERT_NEAR(t.g.me()->HP(), c.hp, 1e-3f);
    EXPECT_NEAR(width(), full * c.hp / 70.0f, 0.01f) << c.hp;
    EXPECT_EQ(bar->line->color, c.color) << c.hp;
    EXPECT_EQ(bar->valueLabel->text, c.text);
  }
  // Healed back to full at respawn-like healing.
  {
    ContextScope s(*t.g.ctx);
    // More than the 69.9 points missing, so a bar of exactly full width also shows that health
    // stops at its maximum.
    t.g.me()->ApplyHeal(100.0f);
  }
  t.g.Frames(1);
  EXPECT_FLOAT_EQ(width(), full);
  EXPECT_EQ(bar->line->color, green);
}

TEST(HudOverlays, AnOccupiedVehicleGetsItsDriversLabelAndItsHealthBarFollowsIt) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  HUDManager* hud = t.hud();
  GameObject* carObj = t.g.ctx->CreateObject("Car");
  carObj->transform().SetPosition(t.Ahead(10.0f));
  auto* car = carObj->AddComponent<StandInCar>();
  // A child of the vehicle, two units above it; the label is expected at this point and not at the
  // vehicle's own origin.
  car->pivot = &t.g.ctx->CreateObject("Pivot", &carObj->transform())->transform();
  car->pivot->SetLocalPosition(vec3(0, 2, 0));
  car->driver = t.g.me();

  hud->CreateCarTeamIndicator(*car);
  t.g.Frames(2);
  EXPECT_EQ(hud->LabelOf(950), nullptr) << "the seat settles for three frames first";
  // Four frames in all since the request, which is past the settling time.
  t.g.Frames(2);
  PlayerUIHUD* label = hud->LabelOf(950);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->playerName->text, "Tester");
  // The label of a vehicle shows a name only; the frame around the health line is hidden.
  EXPECT_FALSE(label->hpLine->transform().parent()->gameObject().activeSelf());
  EXPECT_TRUE(label->gameObject().activeInHierarchy());
  const vec3 screen = t.cam()->WorldToScreenPoint(car->pivot->position()) / hud->canvas->scaleFactor();
  EXPECT_NEAR(label->rectTransform()->anchoredPosition.x, screen.x, 0.5f);
  // Asking twice makes one label; leaving removes it.
  hud->CreateCarTeamIndicator(*car);
  t.g.Frames(4);
  int labels = 0;
  // Entries of the list may be null, so each is tested before its id is read; a match adds one.
  for (auto& h : hud->huds) labels += h && h->id == 950;
  EXPECT_EQ(labels, 1);
  hud->RemoveCarTeamIndicator(*car);
  // Removal takes effect at once, with no frame in between, unlike creation.
  EXPECT_EQ(hud->LabelOf(950), nullptr);

  // No driver: the placeholder name. A crashed vehicle takes its label along.
  car->driver = nullptr;
  hud->CreateCarTeamIndicator(*car);
  t.g.Frames(4);
  ASSERT_NE(hud->LabelOf(950), nullptr);
  EXPECT_EQ(hud->LabelOf(950)->playerName->text, "lol car");
  // No RemoveCarTeamIndicator call here: the label has to notice by itself, within two frames,
  // that its vehicle is gone.
  t.g.ctx->Destroy(carObj);
  t.g.Frames(2);
  EXPECT_EQ(hud->LabelOf(950), nullptr);

  // The vehicle's own bar follows its health: red, orange, green.
  GameObject* car2 = t.g.ctx->CreateObject("Car2");
  auto* c2 = car2->AddComponent<StandInCar>();
  // The plate is created as a child of the second vehicle, which is the only link between the two
  // that the test sets up.
  GameObject* plate = t.g.ctx->Instantiate("VehicleHealthBar", vec3(0), mathf::kIdentity, &car2->transform());
  ASSERT_NE(plate, nullptr);
  auto* info = plate->GetComponent<HUDInfo>();
  RectTransform* barRect = info->armorCountImage->rectTransform();
  const float w = barRect->sizeDelta.x;
  const struct {
    float hp;
    Color color;
  } cases[] = {{20, {0.9f, 0, 0, 1}}, {40, {0.9f, 0.6f, 0, 1}}, {60, {0.1f, 0.9f, 0, 1}}, {100, {0.1f, 0.9f, 0, 1}}};
  for (auto& c : cases) {
    c2->hp = c.hp;
    t.g.Frames(1);
    EXPECT_EQ(info->armorCountImage->color, c.color) << c.hp;
    // The bar keeps its width and slides to the left as health falls: at 20 of 100 it sits at -0.8
    // of its width, at 100 it sits at 0.
    EXPECT_NEAR(barRect->anchoredPosition.x, -w + c.hp / 100.0f * w, 1e-3f) << c.hp;
  }
}

TEST(HudOverlays, LabelsOfVehiclesStandingTogetherStackInsteadOfCoveringEachOther) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  HUDManager* hud = t.hud();
  std::vector<StandInCar*> cars;
  for (int32_t id : {960, 961, 962}) {
    GameObject* o = t.g.ctx->CreateObject("Car" + std::to_string(id));
    // The vehicles stand 0, 0.1 and 0.2 units aside at a distance of 12, so close that their
    // labels would cover each other if left at their own points.
    o->transform().SetPosition(t.Ahead(12.0f) + vec3(0.1f * static_cast<float>(id - 960), 0, 0));
    auto* car = o->AddComponent<StandInCar>();
    car->viewId = id;
    car->pivot = &o->transform();
    hud->CreateCarTeamIndicator(*car);
    cars.push_back(car);
  }
  // Enough for the labels to be created after the settling frames and then laid out.
  t.g.Frames(6);
  std::vector<ScreenRect> names;
  for (StandInCar* car : cars) {
    PlayerUIHUD* label = hud->LabelOf(car->viewId);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->gameObject().activeInHierarchy());
    names.push_back(label->playerName->rectTransform()->screenRect());
  }
  // Compares each pair once. Less than one pixel of shared height counts as apart, so labels may
  // touch at the edge.
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = i + 1; j < names.size(); ++j)
      EXPECT_LT(names[i].Intersect(names[j]).size().y, 1.0f) << "labels " << i << " and " << j << " overlap";
  // Stacked, not scattered: one above the other, over the same point.
  EXPECT_NEAR(names[0].center().x, names[2].center().x, 10.0f);
}

TEST(HudOverlays, AWorldPlateShowsTheNameTeamAndTheShareOfHealthLeft) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  CharacterMotor* me = t.g.me();
  HPBar* plate = nullptr;
  {
    ContextScope s(*t.g.ctx);
    GameObject* g = t.g.ctx->Instantiate("PlayerHPBar", vec3(0), mathf::kIdentity, &me->transform());
    ASSERT_NE(g, nullptr);
    plate = g->GetComponent<HPBar>();
    // The plate is told whose health to show before the first frame runs.
    plate->characterMotor = me;
  }
  t.g.Frames(2);
  // The parent's width is the length at full health.
  const float frame = plate->HPLine->transform().parent()->gameObject().GetComponent<RectTransform>()->sizeDelta.x;
  EXPECT_EQ(plate->playerName->text, "Tester");
  EXPECT_FALSE(plate->teamName->gameObject().activeSelf()) << "no team in a deathmatch";
  EXPECT_FALSE(plate->teamIcon->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(plate->HPLine->sizeDelta.x, frame);
  t.Hurt(35.0f, -1);
  t.g.Frames(1);
  // 35 of 70 points are left, so the line is half as long as its frame.
  EXPECT_FLOAT_EQ(plate->HPLine->sizeDelta.x, frame * 0.5f);
  // It faces the camera's way about the vertical only.
  EXPECT_NEAR(plate->transform().eulerAngles().x, 0.0f, 1e-3f);
  EXPECT_NEAR(std::fmod(plate->transform().eulerAngles().y - t.cam()->transform().eulerAngles().y + 360.0f, 360.0f),
              0.0f, 0.1f);
  ContextScope s(*t.g.ctx);
  // The match has no teams, so the name is set by hand; the colour is then compared with the one
  // DataModel gives for that team.
  plate->SetTeamName(TeamID::TeamB);
  EXPECT_TRUE(plate->teamName->gameObject().activeSelf());
  EXPECT_FALSE(plate->teamName->text.empty());
  EXPECT_EQ(plate->teamName->color, DataModel::instance()->TeamColor(TeamID::TeamB));
}

TEST(HudOverlays, AutoHideAfterHidesHalfASecondAfterEachShowing) {
  Overlays t;
  ASSERT_TRUE(t.ok);
  ContextScope s(*t.g.ctx);
  GameObject* hint = t.g.ctx->CreateObject("Hint");
  hint->AddComponent<AutoHideAfter>();
  // Still inside the half second, which runs from the moment the component is added to an active
  // object; 0.2 seconds more goes past it.
  t.g.ctx->StepSeconds(0.4f);
  EXPECT_TRUE(hint->activeSelf());
  t.g.ctx->StepSeconds(0.2f);
  EXPECT_FALSE(hint->activeSelf());
  // Shown again part way: the earlier hide is dropped and the time starts over.
  hint->SetActive(true);
  t.g.ctx->StepSeconds(0.3f);
  hint->SetActive(false);
  hint->SetActive(true);
  // 0.65 seconds after the first showing but only 0.35 after the second. A hide left over from the
  // first would have struck by now, so staying visible proves it was dropped.
  t.g.ctx->StepSeconds(0.35f);
  EXPECT_TRUE(hint->activeSelf());
  // 0.55 seconds after the second showing, so the new hide is due.
  t.g.ctx->StepSeconds(0.2f);
  EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
}  // namespace roost::test
