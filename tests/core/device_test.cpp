/*
 * Runs the same scene on a weak and a strong device, told apart by system memory, and checks which
 * objects survive and which features stay on. Memory is set before any object is created, so the
 * components see the intended class when they start.
 */
#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/device_content.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"
#include "platform/web/app_services.h"

using namespace roost;

TEST(Device, ContentFollowsTheDeviceClass) {
  RegisterCoreTypes();
  for (int memory : {1024, 8192}) {
    SCOPED_TRACE(memory);
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    AppServices::For(ctx).SetSystemMemorySize(memory);
    // The sizes 1024 and 8192 fall on either side of this limit, so each branch runs once.
    const bool weak = memory < 1800;
    ContextScope s(ctx);
    EXPECT_EQ(Device::isWeakDevice(), weak);

    auto make = [&](const char* name, bool destroyIfWeak, bool destroyIfStrong) {
      GameObject* g = ctx.CreateObject(name);
      // The object stays inactive until both flags are set; otherwise the optimizer could wake
      // with their default values.
      g->SetActive(false);
      GameObject* child = ctx.CreateObject("Mesh", &g->transform());
      child->AddComponent<MeshRenderer>();
      auto* opt = g->AddComponent<ContentOptimizer>();
      opt->DestroyIfWeakDevice = destroyIfWeak;
      opt->DestroyIfStrongDevice = destroyIfStrong;
      g->SetActive(true);
      // A weak handle turns false once its object is destroyed, so the checks below never touch a
      // dead pointer.
      return Weak<GameObject>(g);
    };
    Weak<GameObject> weakOnly = make("WeakGone", true, false);
    Weak<GameObject> strongGone = make("StrongGone", false, true);
    Weak<GameObject> plain = make("Plain", false, false);
    GameObject* fancy = ctx.CreateObject("Fancy");
    fancy->AddComponent<ActiveOnStrongDevice>();
    ctx.StepFrames(2);
    EXPECT_EQ(static_cast<bool>(weakOnly), !weak);
    EXPECT_EQ(static_cast<bool>(strongGone), weak);
    ASSERT_TRUE(plain);
    // The renderer sits on a child, so this also shows that the optimizer reaches below its own
    // object.
    auto* r = plain->transform().GetChild(0)->gameObject().GetComponent<MeshRenderer>();
    EXPECT_EQ(r->castShadows, !weak);
    EXPECT_EQ(fancy->activeSelf(), !weak);
  }
}
