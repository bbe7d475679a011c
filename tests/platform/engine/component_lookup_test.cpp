// Component lookups by type: exact classes, base classes, interfaces the
// component mixes in (the cast moves the pointer) and subclasses that do not
// declare a type of their own, asked again and again the way the frame asks.

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

namespace roost {

class ILookupProbe {
 public:
  virtual ~ILookupProbe() = default;
  virtual int Probe() const = 0;
};

class LookupBase : public Component {
  ROOST_COMPONENT(LookupBase)
 public:
  int tag = 0;
};
ROOST_COMPONENT_IMPL(LookupBase)

// The interface comes first, so it does not sit at the start of the object.
class LookupProbed : public ILookupProbe, public LookupBase {
  ROOST_COMPONENT(LookupProbed)
 public:
  int Probe() const override { return 7; }
};
ROOST_COMPONENT_IMPL(LookupProbed)

// No type of its own: it reports its parent's description.
class LookupUndeclared : public LookupBase, public ILookupProbe {
 public:
  int Probe() const override { return 9; }
};

class LookupOther : public Component {
  ROOST_COMPONENT(LookupOther)
};
ROOST_COMPONENT_IMPL(LookupOther)

namespace {

TEST(ComponentLookup, FindsTheFirstMatchInOrderAndCastsInterfaces) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  GameObject* a = ctx.CreateObject("A");
  a->AddComponent<LookupOther>();
  auto* probed = a->AddComponent<LookupProbed>();
  auto* base = a->AddComponent<LookupBase>();
  GameObject* b = ctx.CreateObject("B");
  auto* undeclared = b->AddComponent<LookupUndeclared>();
  GameObject* c = ctx.CreateObject("C");
  auto* plain = c->AddComponent<LookupBase>();

  for (int round = 0; round < 3; ++round) {  // the first asks learn, the rest reuse
    SCOPED_TRACE(round);
    // A subclass listed before an exact match is still what a base lookup finds.
    EXPECT_EQ(a->GetComponent<LookupBase>(), probed);
    EXPECT_EQ(a->GetComponent<LookupProbed>(), probed);
    ILookupProbe* p = a->GetComponent<ILookupProbe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, dynamic_cast<ILookupProbe*>(static_cast<Component*>(probed)));
    EXPECT_EQ(p->Probe(), 7);
    EXPECT_EQ(a->GetComponents<LookupBase>(), (std::vector<LookupBase*>{probed, base}));

    // Same description as LookupBase, yet only this one is a probe.
    EXPECT_EQ(&undeclared->type(), &LookupBase::StaticType());
    ILookupProbe* q = b->GetComponent<ILookupProbe>();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Probe(), 9);
    EXPECT_EQ(b->GetComponent<LookupBase>(), undeclared);
    EXPECT_EQ(c->GetComponent<ILookupProbe>(), nullptr);
    EXPECT_EQ(c->GetComponent<LookupBase>(), plain);
    EXPECT_EQ(c->GetComponent<LookupProbed>(), nullptr);
    EXPECT_EQ(c->GetComponent<Component>(), plain);
  }
  EXPECT_EQ(ctx.FindObjectsOfType<ILookupProbe>().size(), 2u);
}

}  // namespace
}  // namespace roost
