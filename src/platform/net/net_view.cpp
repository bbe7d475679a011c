/*
 * Gives an object its network identity and passes ownership questions, handovers and remote calls
 * on to the service and its session. Awake enters the view in the service's table and OnDestroy
 * takes it out, so `viewID` must be set before waking. With an id of 0 a view stays unregistered.
 */
#include "platform/net/net_view.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"

namespace roost {

// Matching is exact and case-sensitive; other text gives nullopt rather than a default.
std::optional<wire::OwnershipOption> EnumText<wire::OwnershipOption>::Parse(std::string_view s) {
  if (s == "Fixed") return wire::OwnershipOption::Fixed;
  if (s == "Takeover") return wire::OwnershipOption::Takeover;
  if (s == "Request") return wire::OwnershipOption::Request;
  return std::nullopt;
}

std::string_view EnumText<wire::OwnershipOption>::Name(wire::OwnershipOption o) {
  switch (o) {
    case wire::OwnershipOption::Fixed: return "Fixed";
    case wire::OwnershipOption::Takeover: return "Takeover";
    case wire::OwnershipOption::Request: return "Request";
  }
  // Reached by a value outside the enumerators, which gets an empty name.
  return {};
}

namespace net {

ROOST_COMPONENT_IMPL(NetView)

void NetView::Describe(TypeBuilder<NetView>& t) {
  t.Field("viewID", &NetView::viewID).Field("ownershipOption", &NetView::ownershipOption);
}

int32_t NetView::owner() const {
  const NetSession& s = NetworkService::For(context()).session();
  // Zero, the value for no owner, also covers a view without an id.
  return s.inRoom() && viewID != 0 ? s.OwnerOf(viewID) : 0;
}

bool NetView::isMine() const { return viewID != 0 && NetworkService::For(context()).session().IsMine(viewID); }

bool NetView::Call(const Component* component, std::string_view method, Target target, wire::Array args) {
  return NetworkService::For(context()).SendCall(*this, component, method, target, std::move(args));
}

bool NetView::TransferOwnership(int32_t actor) {
  return viewID != 0 && NetworkService::For(context()).session().TransferOwnership(viewID, actor);
}

bool NetView::RequestOwnership() {
  return viewID != 0 && NetworkService::For(context()).session().RequestOwnership(viewID);
}

void NetView::Awake() {
  // Instantiated views come with their template's name; any other id was authored.
  if (templateName_.empty() && !isSceneView() && viewID != 0) {
    context().log().Warning("NetView of " + gameObject().name + ": scene view ids are 1.." +
                            std::to_string(wire::kViewIdsPerActor - 1) + ", not " + std::to_string(viewID));
    // Zeroed before the registration below, so an authored 1200 warns and stays out of the table,
    // and the view acts as having no id.
    viewID = 0;
  }
  if (viewID != 0) NetworkService::For(context()).Register(*this);
}

void NetView::OnDestroy() {
  // The service may already be gone when the whole context closes.
  if (auto* service = context().TryGet<NetworkService>()) service->Unregister(*this);
}

}  // namespace net
}  // namespace roost
