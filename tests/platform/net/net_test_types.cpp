/*
 * Registers the test components with the type system, gives them their callable methods and
 * per-frame behaviour, and builds the templates that tests instantiate. Registration happens once
 * per process, through a file-scope object, while templates are added to each context by calling
 * AddTestTemplates. The templates refer to components by type name, so a component used in one
 * also needs its Add line here. Components that act only for the owner look up the NetView on
 * their own object at the moment they need it.
 */
#include "net_test_types.h"

#include <nlohmann/json.hpp>

#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_types.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/register_physics_types.h"

namespace roost::net::test {

ROOST_COMPONENT_IMPL(Crate)
ROOST_COMPONENT_IMPL(LeftHand)
ROOST_COMPONENT_IMPL(RightHand)
ROOST_COMPONENT_IMPL(Counter)
ROOST_COMPONENT_IMPL(Lazy)
ROOST_COMPONENT_IMPL(Walker)

void Crate::Describe(TypeBuilder<Crate>& t) {
  t.Rpc("Hit", &Crate::Hit).Rpc("Say", &Crate::Say).Rpc("LoadArena", &Crate::LoadArena);
}

void Crate::Awake() {
  // An object built from Plain has no NetView, so idAtAwake stays at -1 and mineAtAwake at false.
  if (auto* view = gameObject().GetComponent<NetView>()) {
    idAtAwake = view->viewID;
    mineAtAwake = view->isMine();
    dataAtAwake = view->instantiationData();
  }
}

void Crate::Hit(float amount, int32_t by, const CallInfo& info) {
  // Scaling by ten before truncating keeps one decimal in an integer: amount 2.5 with by 7 is
  // recorded as "Hit 25 7".
  calls.push_back("Hit " + std::to_string(static_cast<int>(amount * 10)) + " " + std::to_string(by));
  senders.push_back(info.sender);
  fromOwner.push_back(info.fromOwner());
}

void Crate::Say(std::string word) {
  calls.push_back(word);
  // Say takes no CallInfo, so the sender has to be read from the service while the call is
  // running.
  senders.push_back(NetworkService::For(context()).currentSender());
}

void Crate::LoadArena() {
  calls.push_back("LoadArena");
  NetworkService::For(context()).LoadLevel("Arena");
}

// Both hands expose the same method name, so on a Crate object a name alone does not tell which
// component a Grab is for.
void LeftHand::Describe(TypeBuilder<LeftHand>& t) { t.Rpc("Grab", &LeftHand::Grab); }
void RightHand::Describe(TypeBuilder<RightHand>& t) { t.Rpc("Grab", &RightHand::Grab); }

void Counter::Update() {
  auto* view = gameObject().GetComponent<NetView>();
  // Counts frames, not seconds, and only on the owner's peer. Elsewhere value stays put, because
  // incoming numbers go to received.
  if (running && view && view->isMine()) ++value;
}

void Walker::Describe(TypeBuilder<Walker>& t) { t.Field("speed", &Walker::speed); }

void Walker::Update() {
  auto* view = gameObject().GetComponent<NetView>();
  // Scaling by deltaTime makes speed units per second: at 2 and a 0.5 s frame the object moves 1
  // along x.
  if (walking && view && view->isMine())
    transform().SetPosition(transform().position() + vec3(speed * context().time().deltaTime, 0, 0));
}

namespace {
struct Registered {
  Registered() {
    RegisterNetTypes();
    RegisterPhysicsTypes();
    Types().Add<Crate>();
    Types().Add<LeftHand>();
    Types().Add<RightHand>();
    Types().Add<Counter>();
    Types().Add<Lazy>();
    Types().Add<Walker>();
  }
} registered;
}  // namespace

void AddTestTemplates(Context& ctx) {
  using nlohmann::json;
  auto& t = ctx.templates();
  // Two views: the root's and the lid's, ids given in that order.
  t.Register("Crate", json::parse(R"({
    "components": [{"type": "NetView"}, {"type": "Crate"}, {"type": "LeftHand"}, {"type": "RightHand"}],
    "children": [{"name": "Lid", "components": [{"type": "NetView"}, {"type": "Crate"}]}]})"));
  t.Register("Box", json::parse(R"({
    "components": [{"type": "NetView"}, {"type": "Crate"}, {"type": "Lazy"}, {"type": "Counter"}]})"));
  t.Register("TakeoverBox", json::parse(R"({"template": "Box",
    "components": [{"type": "NetView", "ownershipOption": "Takeover"}]})"));
  t.Register("RequestBox", json::parse(R"({"template": "Box",
    "components": [{"type": "NetView", "ownershipOption": "Request"}]})"));
  t.Register("Mover", json::parse(R"({
    "components": [{"type": "NetView"}, {"type": "NetTransform"}, {"type": "Walker"}]})"));
  t.Register("Ball", json::parse(R"({
    "components": [{"type": "NetView"}, {"type": "NetTransform"}, {"type": "SphereCollider"},
                   {"type": "Rigidbody", "useGravity": false, "drag": 0}]})"));
  t.Register("Plain", json::parse(R"({"components": [{"type": "Crate"}]})"));
}

}  // namespace roost::net::test
