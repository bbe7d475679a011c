/*
 * Checks object transforms and the mathf rotation helpers: reparenting, Euler conversion, look
 * rotations and child lookup. Tests that need objects create them through a Context, and
 * destroying a parent there takes its children along. Positions are compared per component within
 * a tolerance. Rotations are compared by quaternion dot product or by where they send a direction,
 * because different angles can describe one rotation.
 */
#include <gtest/gtest.h>

#include "platform/engine/context.h"

using namespace roost;

namespace {

void ExpectNear(const vec3& a, const vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// Rotations equal up to sign (q and -q are the same rotation).
void ExpectSameRotation(const quat& a, const quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-4f); }

// Parent scales in the table are uniform, so a rotated child's world placement can be carried over
// without shear.
struct ReparentCase {
  vec3 parentPos, parentEuler, parentScale;
  vec3 childPos, childEuler;
};

}  // namespace

TEST(Transform, ReparentKeepsWorldPlacementOrLocal) {
  const ReparentCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}, {0, 0, 0}},
      {{5, -2, 1}, {0, 90, 0}, {1, 1, 1}, {1, 0, 0}, {10, 20, 30}},
      {{-3, 4, 7}, {30, 45, 60}, {2, 2, 2}, {0, 1, -1}, {0, 180, 0}},
      {{1, 1, 1}, {270, 10, 350}, {0.5f, 0.5f, 0.5f}, {-4, 0, 2}, {89, 0, 0}},
  };
  Context ctx;
  for (const auto& c : cases) {
    GameObject* parent = ctx.CreateObject("parent");
    parent->transform().SetPosition(c.parentPos);
    parent->transform().SetEulerAngles(c.parentEuler);
    parent->transform().SetLocalScale(c.parentScale);
    GameObject* child = ctx.CreateObject("child");
    child->transform().SetPosition(c.childPos);
    child->transform().SetEulerAngles(c.childEuler);
    // Read while the child is still at the root, where local and world rotation agree, as the
    // reference for the reparenting below.
    const quat worldRot = child->transform().rotation();

    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), c.childPos);
    ExpectSameRotation(child->transform().rotation(), worldRot);
    EXPECT_EQ(child->transform().parent(), &parent->transform());
    EXPECT_EQ(parent->transform().GetChild(0), &child->transform());

    // Back to the root keeping the world placement, then under the parent
    // keeping the local values instead.
    child->transform().SetParent(nullptr, true);
    ExpectNear(child->transform().position(), c.childPos);
    child->transform().SetParent(&parent->transform(), false);
    ExpectNear(child->transform().localPosition(), c.childPos);
    ExpectNear(child->transform().position(), parent->transform().TransformPoint(c.childPos));
    // Taken before the parent is destroyed, because the raw child pointer must not be read
    // afterwards.
    Weak<GameObject> weakChild(child);
    ctx.DestroyImmediate(parent);
    EXPECT_FALSE(weakChild) << "children go with their parent";
  }
}

TEST(Transform, EulerAnglesRoundTripInZeroTo360) {
  const vec3 cases[] = {{0, 0, 0},      {10, 20, 30}, {-10, -20, -30}, {45, 0, 0},     {0, 270, 0},
                        {0, 0, 359.5f}, {80, 190, 5}, {300, 45, 120},  {-45, 360, 720}};
  for (const vec3& e : cases) {
    const quat q = mathf::Euler(e);
    const vec3 back = mathf::EulerAngles(q);
    for (int i = 0; i < 3; ++i) {
      // The range is half open: -10 has to come back as its equivalent near 350, and a full turn
      // must not come back as 360.
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    // Compares rotations, not angles, since the input triple need not return: {-45, 360, 720}
    // turns things exactly as {315, 0, 0} does.
    ExpectSameRotation(mathf::Euler(back), q);
  }
  // Order is z, then x, then y: a yaw of 90 after a pitch of 90 points forward at down.
  const quat q = mathf::Euler(90, 90, 0);
  // The pitch takes forward (0, 0, 1) to (0, -1, 0), and the yaw about y then leaves it there.
  // With yaw first the result would be (1, 0, 0).
  ExpectNear(q * mathf::kForward, {0, -1, 0});
  ExpectNear(mathf::Euler(0, 90, 0) * mathf::kForward, {1, 0, 0});
  ExpectNear(mathf::Euler(0, 0, 90) * mathf::kRight, {0, 1, 0});
}

TEST(Transform, LookRotationFacesTheTarget) {
  const vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {-3, 0.1f, 2}};
  for (const vec3& d : dirs) {
    const quat q = mathf::LookRotation(d);
    ExpectNear(q * mathf::kForward, glm::normalize(d));
    // Straight up and down are left out, as up has no upright answer there: {0, 1, 0} gives 1
    // against a limit of 0.99, while {1, 1, 1} gives 1 against about 1.71.
    if (std::abs(d.y) < 0.99f * glm::length(d)) {
      EXPECT_GT((q * mathf::kUp).y, 0.0f);  // stays upright
    }
  }
  Context ctx;
  GameObject* g = ctx.CreateObject("looker");
  g->transform().SetPosition({1, 0, 1});
  // The target is a point, not a direction: (1, 0, 5) minus the position (1, 0, 1) is (0, 0, 4),
  // which normalizes to (0, 0, 1).
  g->transform().LookAt(vec3(1, 0, 5));
  ExpectNear(g->transform().forward(), {0, 0, 1});
}

TEST(Transform, FindsChildrenByPathAndKeepsSiblingOrder) {
  Context ctx;
  GameObject* root = ctx.CreateObject("Root");
  GameObject* a = ctx.CreateObject("A", &root->transform());
  GameObject* b = ctx.CreateObject("B", &root->transform());
  GameObject* head = ctx.CreateObject("Head", &b->transform());
  // Switched off before the lookups, so Find and Path must also work through inactive objects.
  head->SetActive(false);
  EXPECT_EQ(root->transform().Find("B/Head"), &head->transform());
  EXPECT_EQ(root->transform().Find("Nope"), nullptr);
  EXPECT_EQ(head->transform().Path(), "Root/B/Head");
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  EXPECT_TRUE(head->transform().IsChildOf(&root->transform()));
}
