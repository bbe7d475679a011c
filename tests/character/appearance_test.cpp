// The small pieces a character's model carries: held bones, blob shadows,
// still models, and where costumes come from.

#include <gtest/gtest.h>

#include "character/body_helpers.h"
#include "character/character_animation.h"
#include "character/player_clothing_manager.h"
#include "character_fixture.h"
#include "core/data_model.h"
#include "core/shop_item.h"
#include "platform/anim/animator.h"
#include "platform/engine/template_library.h"

using namespace roost;
using namespace roost::test;

// The bone component is added to a character that is already alive, so OnDie and OnRespawn have to
// reach one that came later. Death must let go of the bone, and respawn takes hold of it again.
TEST(Appearance, AHeldBoneKeepsItsRotationWhileAliveAndLetsGoInDeath) {
  OnGround t;
  ContextScope s(*t.g.ctx);
  Transform* spine = t.me->animation()->topBody;
  ASSERT_NE(spine, nullptr);
  auto* held = t.me->gameObject().AddComponent<BoneRotation>();
  held->bone = &spine->gameObject();
  held->wantedRotation = vec3(0, 0, 30);
  t.g.Frames(2);
  EXPECT_NEAR(spine->localEulerAngles().z, 30.0f, 0.01f);
  t.me->animation()->OnDie();
  EXPECT_FALSE(held->enabled());
  t.me->animation()->OnRespawn();
  EXPECT_TRUE(held->enabled());
}

TEST(Appearance, AShadowPlaneLandsOnTheGroundBelowOrHides) {
  // The cut-off lies between 9.5 and 12 units above the ground: at 9.5 the blob still shows, at 12
  // it is hidden.
  const struct {
    float height;
    bool shown;
  } cases[] = {{3.0f, true}, {9.5f, true}, {12.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.height);
    OnGround t;
    ContextScope s(*t.g.ctx);
    GameObject* thing = t.g.ctx->CreateObject("Thing");
    // Five units aside keeps the thing over the 60 unit floor but clear of the character standing
    // at its middle.
    thing->transform().SetPosition(kGround + vec3(5, c.height, 5));
    GameObject* blob = t.g.ctx->CreateObject("Blob");
    auto* shadow = thing->AddComponent<ShadowPlane>();
    shadow->shadowPlane = blob;
    t.g.Frames(2);
    EXPECT_EQ(blob->activeSelf(), c.shown);
    // The floor's top is at kGround.y, and the blob floats 0.02 above it.
    if (c.shown) { EXPECT_NEAR(blob->transform().position().y, kGround.y + 0.02f, 1e-3f); }
  }
}

TEST(Appearance, AStillModelHasItsAnimatorSwitchedOff) {
  OnGround t;
  ContextScope s(*t.g.ctx);
  GameObject* root = t.g.ctx->CreateObject("Shown");
  GameObject* model = t.g.ctx->CreateObject("Model", &root->transform());
  auto* anim = model->AddComponent<Animator>();
  // The animator has to be there first. No frame runs before the check, so it must be switched off
  // while this component is being added.
  root->AddComponent<DisableAnimatorInChildren>();
  EXPECT_FALSE(anim->enabled());
}

TEST(Appearance, CostumesComeFromTheCatalogueElseTheCostumesFolderElseTheFreeOne) {
  enum class Source { Catalogue, Folder, Nothing };
  const struct {
    Source source;
    const char* firstId;
  } cases[] = {{Source::Catalogue, nullptr}, {Source::Folder, "C7"}, {Source::Nothing, "C1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.source));
    OnGround t;
    ContextScope s(*t.g.ctx);
    DataModel* dm = DataModel::instance();
    ASSERT_NE(dm, nullptr);
    const size_t catalogue = dm->CostumeItems.size();
    // An empty catalogue forces the fallback. With a template registered under Costumes/ the list
    // holds that one, C7; with none it holds the free C1.
    if (c.source != Source::Catalogue) dm->CostumeItems.clear();
    if (c.source == Source::Folder)
      t.g.ctx->templates().Register("Costumes/Pirate",
                                    nlohmann::json::parse(R"({"components": [{"type": "ShopItem", "id": "C7"}]})"));
    GameObject* body = t.g.ctx->CreateObject("Body");
    auto* wear = body->AddComponent<PlayerClothingManager>();
    std::vector<ShopItem*> all = wear->AllCostumes();
    if (c.source == Source::Catalogue) {
      EXPECT_EQ(all.size(), catalogue);
      // firstId is null for the catalogue, so the checks below cannot run for it.
      continue;
    }
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->id, c.firstId);
    // A listed costume stays hidden until WearCostume is given its id.
    EXPECT_FALSE(all[0]->gameObject().activeSelf());
    wear->WearCostume(c.firstId);
    EXPECT_TRUE(all[0]->gameObject().activeSelf());
  }
}
