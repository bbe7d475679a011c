/*
 * Connects the network session to the running game: arriving notifications become events, spawned
 * or destroyed objects, method calls and stream reads, and the game's own spawns, calls and states
 * go out through the session. A frame starts by servicing the session and dispatching its queue,
 * and ends by writing due streams and flushing. Views enter `views_` when they wake, and
 * network-made objects are also kept in `instances_` under their first view id, so that leaving a
 * room can take them away. `loading_` stops dispatch while a level loads.
 */
#include "platform/net/network_service.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object_builder.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/net_view.h"
#include "platform/net/state_stream.h"

namespace roost::net {

namespace {

// Views of an object in the order ids are given out: depth first, each
// object's components in order, inactive parts included.
void CollectViews(GameObject& g, std::vector<NetView*>& out) {
  // The search appends to `out`, so a parent's views precede its children's. Place pairs views
  // with ids by this order, so peers must walk the same template alike.
  g.GetComponents(out);
  for (Transform* child : g.transform().children()) CollectViews(child->gameObject(), out);
}

std::string Quote(std::string_view s) { return "'" + std::string(s) + "'"; }

}  // namespace

NetworkService& NetworkService::For(Context& ctx) { return ctx.Get<NetworkService>(); }

NetworkService::NetworkService(Context& ctx) : ctx_(ctx) {
  // Messages are delivered before input and game code look at the frame.
  priority = -100;
  ctx_.AddSystem(this);
  // Offline, the room's clock is the game's own: it moves with the frames.
  session_.SetOfflineClock([&ctx] { return ctx.time().unscaledTime; });
}

NetworkService::~NetworkService() { ctx_.RemoveSystem(this); }

// --- the frame ---

void NetworkService::OnFrameStart() {
  session_.Service();
  // A load that failed never reported back: carry on with the current scene.
  if (loading_ && !ctx_.scenes().loadPending()) ResumeAfterLoad();
  Notification n;
  // A handler that starts a level load stops the delivery: the rest waits
  // for the new scene.
  while (!loading_ && session_.Poll(n)) Dispatch(n);
}

void NetworkService::OnFrameEnd() {
  const double now = ctx_.time().unscaledTime;
  if (now >= nextSend_) {
    WriteStreams();
    // Stepping from the planned time keeps the average rate despite uneven frames. At 10 sends a
    // second and a plan of 5.0, a frame at 5.03 sets 5.1; one at 5.25 would still be behind at
    // 5.1, so it restarts at 5.35 instead of sending a burst.
    nextSend_ += 1.0 / sendRate_;
    if (nextSend_ <= now) nextSend_ = now + 1.0 / sendRate_;
  }
  // What this frame said leaves now rather than with the next frame.
  session_.Flush();
}

void NetworkService::OnSceneLoaded() {
  if (loading_) ResumeAfterLoad();
}

void NetworkService::Dispatch(Notification& n) {
  notified.Raise(n);
  switch (n.kind) {
    case NoteKind::Connected: connected.Raise(); break;
    case NoteKind::ConnectedToMaster: connectedToMaster.Raise(); break;
    case NoteKind::ConnectFailed: connectFailed.Raise(n.cause); break;
    case NoteKind::Disconnected:
      DropInstances();
      disconnected.Raise(n.cause);
      break;
    case NoteKind::JoinedLobby: joinedLobby.Raise(); break;
    case NoteKind::RoomListUpdated: roomListUpdated.Raise(); break;
    case NoteKind::CreatedRoom: createdRoom.Raise(); break;
    case NoteKind::CreateRoomFailed: createRoomFailed.Raise(RoomOpFailure{n.failure, n.message}); break;
    case NoteKind::JoinedRoom:
      // Done before `joinedRoom` is raised, so that its handlers can already ask who owns a scene
      // view. Clearing `lastSent_` makes the next round send unchanged states too.
      RegisterSceneViews();
      lastSent_.clear();
      joinedRoom.Raise();
      break;
    case NoteKind::JoinRoomFailed: joinRoomFailed.Raise(RoomOpFailure{n.failure, n.message}); break;
    case NoteKind::JoinRandomFailed: joinRandomFailed.Raise(RoomOpFailure{n.failure, n.message}); break;
    case NoteKind::LeftRoom:
      DropInstances();
      leftRoom.Raise();
      break;
    case NoteKind::PlayerEntered:
      // The newcomer has none of the current states: every stream sends again.
      lastSent_.clear();
      playerEntered.Raise(n.actor);
      break;
    case NoteKind::PlayerLeft: playerLeft.Raise(n.actor); break;
    case NoteKind::MasterChanged: masterChanged.Raise(n.actor); break;
    case NoteKind::PropertiesChanged: propertiesChanged.Raise(PropertiesChange{n.actor, n.properties}); break;
    case NoteKind::NicknameChanged: nicknameChanged.Raise(n.actor); break;
    case NoteKind::OwnershipRequest: OnOwnershipRequest(n.viewId, n.actor); break;
    case NoteKind::OwnershipTransferred:
      // With the entry gone, a view that is now ours sends its state at the next round even if it
      // equals what we last sent as an earlier owner.
      lastSent_.erase(n.viewId);
      ownershipTransferred.Raise(OwnershipChange{FindView(n.viewId), n.viewId, n.owner, n.previousOwner, n.actor});
      break;
    case NoteKind::Instantiated: OnInstantiated(*n.instantiate()); break;
    case NoteKind::Destroyed: OnDestroyed(n.viewId); break;
    case NoteKind::RemoteCall: OnRemoteCall(*n.call(), n.actor); break;
    case NoteKind::Stream: OnStream(*n.stream(), n.actor); break;
    case NoteKind::OperationFailed: operationFailed.Raise(RoomOpFailure{n.failure, n.message, n.op}); break;
    case NoteKind::Kicked: kicked.Raise(); break;
    case NoteKind::PlayerInactive: playerInactive.Raise(n.actor); break;
    case NoteKind::PlayerReturned:
      // The streams it missed were lost on the way: every stream sends again.
      lastSent_.clear();
      playerReturned.Raise(n.actor);
      break;
  }
}

// --- views ---

void NetworkService::Register(NetView& view) {
  const int32_t id = view.viewID;
  if (id == 0) return;
  Weak<NetView>& slot = views_[id];
  NetView* existing = slot.get();
  // A replaced view that is already being destroyed is no conflict, so its id can be reused
  // without a warning. In a real clash the newer view takes the slot.
  if (existing && existing != &view && !existing->gameObject().pendingDestroy())
    ctx_.log().Warning("View id " + std::to_string(id) + " of " + Quote(view.gameObject().name) +
                       " is already used by " + Quote(existing->gameObject().name));
  slot = &view;
  // A scene view waking after the join has missed RegisterSceneViews, so it is announced here;
  // outside a room that later pass picks it up.
  if (view.isSceneView() && session_.inRoom()) session_.RegisterSceneView(id, view.ownershipOption);
}

void NetworkService::Unregister(NetView& view) {
  auto it = views_.find(view.viewID);
  // The slot may belong to a newer view with the same id, which must stay; it is erased when it
  // holds this view or one that no longer exists.
  if (it != views_.end() && (it->second.get() == &view || !it->second)) views_.erase(it);
}

NetView* NetworkService::FindView(int32_t viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end()) return nullptr;
  NetView* v = it->second.get();
  return v && !v->gameObject().pendingDestroy() ? v : nullptr;
}

void NetworkService::RegisterSceneViews() {
  // Joining a room starts the session's view table afresh.
  for (auto& [id, weak] : views_)
    if (NetView* v = weak.get(); v && v->isSceneView()) session_.RegisterSceneView(id, v->ownershipOption);
}

// --- replicated objects ---

GameObject* NetworkService::Instantiate(std::string_view templateName, const vec3& position, const quat& rotation,
                                        wire::Array data) {
  return Spawn(templateName, position, rotation, std::move(data), false);
}

GameObject* NetworkService::InstantiateRoomObject(std::string_view templateName, const vec3& position,
                                                  const quat& rotation, wire::Array data) {
  return Spawn(templateName, position, rotation, std::move(data), true);
}

// The object is built before the session is asked, because the number of ids to request is the
// number of views found in it. Nothing enters the world until Place, so a failure on the way can
// simply discard the build.
GameObject* NetworkService::Spawn(std::string_view templateName, const vec3& position, const quat& rotation,
                                  wire::Array data, bool roomObject) {
  const std::string what = "Network instantiate of " + Quote(templateName);
  if (!session_.inRoom()) {
    ctx_.log().Error(what + ": not in a room");
    return nullptr;
  }
  if (roomObject && !session_.isMasterClient()) {
    ctx_.log().Error(what + ": only the master client makes room objects");
    return nullptr;
  }
  ContextScope scope(ctx_);
  ObjectBuilder builder(ctx_, "");
  GameObject* root = builder.BuildTemplate(templateName, std::string(templateName) + "(Clone)");
  if (!root || !builder.Finish()) {
    ctx_.log().Error(what + ": " + (builder.error().empty() ? "no such template" : builder.error()));
    builder.Discard();
    return nullptr;
  }
  std::vector<NetView*> views;
  CollectViews(*root, views);
  if (views.empty()) {
    ctx_.log().Error(what + ": the template has no NetView");
    builder.Discard();
    return nullptr;
  }
  wire::Instantiate m;
  m.sender = session_.localActor();
  m.templateName = std::string(templateName);
  m.position = ToWire(position);
  m.rotation = ToWire(rotation);
  m.payload = data;
  m.roomObject = roomObject;
  m.ownership = views.front()->ownershipOption;
  // The final false keeps the session from queueing an Instantiated for this client, which already
  // has the object in hand. The first view's ownership option is sent for the whole object.
  m.viewIds = session_.Instantiate(m.templateName, m.position, m.rotation, std::move(data),
                                   static_cast<int>(views.size()), roomObject, m.ownership, false);
  if (m.viewIds.empty()) {
    ctx_.log().Error(what + ": no view ids left");
    builder.Discard();
    return nullptr;
  }
  return Place(root, views, m);
}

GameObject* NetworkService::Place(GameObject* root, const std::vector<NetView*>& views, const wire::Instantiate& m) {
  // Ids and creation data go in before EnterWorld, which wakes the object: Awake registers under
  // `viewID` and would reset an id outside the scene range if the template name were still empty.
  for (size_t i = 0; i < views.size(); ++i) {
    views[i]->viewID = m.viewIds[i];
    views[i]->SetInstance(m.sender, m.payload, m.templateName);
  }
  root->transform().SetPosition(FromWire(m.position));
  root->transform().SetRotation(FromWire(m.rotation));
  // Entered before waking, so that a Destroy called from Awake finds the instance.
  instances_[m.viewIds.front()] = root;
  ctx_.EnterWorld(root, ctx_.scenes().activeSceneIndex());
  if (root->destroyed()) return nullptr;  // it removed itself while waking
  instantiated.Raise(root);
  return root;
}

void NetworkService::OnInstantiated(const wire::Instantiate& m) {
  const std::string what = "Instantiation of " + Quote(m.templateName) + " from actor " + std::to_string(m.sender);
  // One taken id refuses the whole object: with 1001 free and 1002 in use, nothing is built, so a
  // repeated instantiation cannot make a second copy.
  for (int32_t id : m.viewIds) {
    if (FindView(id)) {
      ctx_.log().Warning(what + ": view " + std::to_string(id) + " exists already; ignored");
      return;
    }
  }
  ContextScope scope(ctx_);
  ObjectBuilder builder(ctx_, "");
  GameObject* root = builder.BuildTemplate(m.templateName, m.templateName + "(Clone)");
  if (!root || !builder.Finish()) {
    ctx_.log().Error(what + ": " + (builder.error().empty() ? "no such template" : builder.error()));
    builder.Discard();
    return;
  }
  std::vector<NetView*> views;
  CollectViews(*root, views);
  // Place gives view i the id at i, so the counts must match; they differ when this client's
  // template holds another number of views than the sender's.
  if (views.size() != m.viewIds.size()) {
    ctx_.log().Error(what + ": " + std::to_string(m.viewIds.size()) + " view ids for " + std::to_string(views.size()) +
                     " views; ignored");
    builder.Discard();
    return;
  }
  Place(root, views, m);
}

bool NetworkService::Destroy(GameObject* object) {
  if (!object) return false;
  NetView* view = object->GetComponent<NetView>();
  if (!view || view->viewID == 0) {
    ctx_.log().Error("Network destroy of " + Quote(object->name) + ": it has no NetView");
    return false;
  }
  const int32_t id = view->viewID;
  const ViewInfo* info = session_.FindView(id);
  // Any view of an instance stands for the whole: asked through 1002 of an object whose root view
  // is 1001, the object kept under 1001 goes. The root is read before session_.Destroy, after
  // which `info` may no longer be valid.
  const int32_t root = info ? info->rootView : id;
  if (!session_.Destroy(id, false)) {
    ctx_.log().Warning("Network destroy of " + Quote(object->name) + ": only its owner may");
    return false;
  }
  OnDestroyed(view->isSceneView() ? id : root);
  return true;
}

void NetworkService::OnDestroyed(int32_t rootView) {
  GameObject* target = nullptr;
  // An instance is found by its root id; a scene view has no entry here and is found through
  // `views_`. The entry goes before the object does, and an object already gone is no error.
  if (auto it = instances_.find(rootView); it != instances_.end()) {
    target = it->second.get();
    instances_.erase(it);
  }
  if (!target)
    if (NetView* v = FindView(rootView)) target = &v->gameObject();
  if (target) ctx_.Destroy(target);
}

void NetworkService::DropInstances() {
  // Leaving the room takes its objects along; the scene's own views stay.
  auto instances = std::move(instances_);
  // A moved-from container has no guaranteed content, hence the clear. Walking the local copy lets
  // objects being destroyed touch `instances_` without disturbing the loop.
  instances_.clear();
  for (auto& [id, obj] : instances)
    if (obj) ctx_.Destroy(obj.get());
  lastSent_.clear();
}

// --- ownership ---

void NetworkService::OnOwnershipRequest(int32_t viewId, int32_t requester) {
  NetView* view = FindView(viewId);
  // The relay leaves scene views to their owner, which applies the view's option.
  if (view && view->isSceneView() && session_.IsMine(viewId)) {
    // A Fixed view ignores the request without telling the game, and Takeover hands over at once;
    // Request goes on to the event, where the game decides.
    if (view->ownershipOption == OwnershipOption::Fixed) return;
    if (view->ownershipOption == OwnershipOption::Takeover) {
      session_.TransferOwnership(viewId, requester);
      return;
    }
  }
  ownershipRequested.Raise(OwnershipRequest{view, viewId, requester});
}

// --- remote calls ---

bool NetworkService::SendCall(NetView& view, const Component* component, std::string_view method, Target target,
                              wire::Array args) {
  const std::string what = "Remote call " + Quote(std::string(method) + "(" + ArgumentTypes(args) + ")") + " on " +
                           Quote(view.gameObject().name);
  if (!session_.inRoom()) {
    ctx_.log().Warning(what + ": not in a room");
    return false;
  }
  if (view.viewID == 0) {
    ctx_.log().Error(what + ": the view has no id");
    return false;
  }
  const auto& comps = view.gameObject().components();
  if (component && std::none_of(comps.begin(), comps.end(), [&](auto& c) { return c.get() == component; })) {
    ctx_.log().Error(what + ": the component is not on the view's object");
    return false;
  }
  size_t index = comps.size();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    // With no component named, the first live one whose method fits name and argument types wins,
    // so component order decides between equals.
    if (c->destroyed() || (component && c != component)) continue;
    if (FindRemoteMethod(c->type(), method, args)) {
      index = i;
      break;
    }
    if (component) break;
  }
  if (index == comps.size()) {
    std::string why = "no component there has it";
    if (component) {
      std::string has = RemoteSignatures(component->type(), method);
      why = std::string(component->TypeName()) + (has.empty() ? " has no such method" : " has only " + has);
    }
    ctx_.log().Error(what + ": " + why);
    return false;
  }
  // The index is sent as one byte: 255 still fits, while 256 would wrap to 0 and reach the wrong
  // component.
  if (index > 255) {
    ctx_.log().Error(what + ": the component is past the 256th");
    return false;
  }
  const bool runHere = target == Target::All || target == Target::AllBuffered ||
                       (target == Target::MasterClient && session_.isMasterClient());
  wire::Array sent = runHere ? args : std::move(args);
  // Sent before the local run, so calls made inside the method follow this one, and a failed send
  // runs nothing here.
  if (!session_.RemoteCall(view.viewID, static_cast<uint8_t>(index), std::string(method), std::move(sent), target,
                           false))
    return false;
  if (runHere) {
    CallInfo info{session_.localActor(), session_.OwnerOf(view.viewID), session_.masterActor(), session_.ServerTime(),
                  &view};
    Invoke(view, static_cast<uint8_t>(index), std::string(method), args, info);
  }
  return true;
}

void NetworkService::OnRemoteCall(const wire::RemoteCall& call, int32_t sender) {
  NetView* view = FindView(call.viewId);
  if (!view) {
    ctx_.log().Debug("Remote call " + Quote(call.method) + " for view " + std::to_string(call.viewId) +
                     ", which is not here; dropped");
    return;
  }
  CallInfo info{sender, session_.OwnerOf(call.viewId), session_.masterActor(), call.serverTime, view};
  Invoke(*view, call.component, call.method, call.args, info);
}

void NetworkService::Invoke(NetView& view, uint8_t component, const std::string& method, const wire::Array& args,
                            const CallInfo& info) {
  const auto& comps = view.gameObject().components();
  const std::string what = "Remote call " + Quote(method + "(" + ArgumentTypes(args) + ")") + " on view " +
                           std::to_string(view.viewID) + " " + Quote(view.gameObject().name);
  // The index comes from the sender, whose object may have other components, so it is checked
  // before use.
  if (component >= comps.size() || comps[component]->destroyed()) {
    ctx_.log().Warning(what + ": no component " + std::to_string(component) + "; dropped");
    return;
  }
  Component& c = *comps[component];
  const RemoteMethodDesc* m = FindRemoteMethod(c.type(), method, args);
  if (!m) {
    std::string has = RemoteSignatures(c.type(), method);
    ctx_.log().Warning(what + ": " + c.TypeName() + (has.empty() ? " has no such method" : " has only " + has) +
                       "; dropped");
    return;
  }
  // Calls can nest: a method run here may send one to All, which invokes again before this
  // returns. Restoring `outer` makes `current_` describe the first call again once the inner one
  // is done.
  const CallInfo* outer = current_;
  current_ = &info;
  m->invoke(c, args, info);
  current_ = outer;
}

// --- state streams ---

void NetworkService::SetSendRate(float perSecond) {
  // Written as a negation so that NaN is refused as well as zero and negatives.
  if (!(perSecond > 0)) {
    ctx_.log().Warning("Send rate must be above 0; kept at " + std::to_string(sendRate_));
    return;
  }
  sendRate_ = std::min(perSecond, 100.0f);
}

void NetworkService::WriteStreams() {
  if (!session_.inRoom() || session_.players().size() < 2) return;
  // Writers run game code: walk a copy of the views in case it adds or removes some.
  std::vector<Weak<NetView>> views;
  views.reserve(views_.size());
  for (auto& [id, weak] : views_) views.push_back(weak);
  for (auto& weak : views) {
    NetView* v = weak.get();
    if (!v || !v->isActiveAndEnabled() || v->gameObject().pendingDestroy() || !session_.IsMine(v->viewID)) continue;
    wire::Array sections;
    bool streamed = false;
    for (auto& c : v->gameObject().components()) {
      auto* s = dynamic_cast<Streamed*>(c.get());
      if (!s) continue;
      streamed = true;
      StreamWriter w;
      // A disabled component still adds its empty section, because OnStream matches sections to
      // Streamed components by position.
      if (c->enabled() && !c->destroyed()) s->OnSerializeWrite(w);
      sections.push_back(wire::Value(w.Take()));
    }
    if (!streamed) continue;
    auto [last, fresh] = lastSent_.try_emplace(v->viewID);
    SentState& sent = last->second;
    const double now = ctx_.time().unscaledTime;
    // Changed sections go out in this round; equal ones wait kIdleRepeatSeconds after the last
    // send, go out one more time and then stay silent until something changes or the entry is
    // cleared.
    if (!fresh && sent.sections == sections) {
      // Idle: nothing to say, but once, in case the last change was lost.
      if (sent.repeated || now - sent.sentAt < kIdleRepeatSeconds) continue;
      sent.repeated = true;
    } else {
      sent.sections = sections;
      sent.repeated = false;
    }
    sent.sentAt = now;
    session_.SendStream(v->viewID, std::move(sections));
  }
}

void NetworkService::OnStream(const wire::Stream& stream, int32_t sender) {
  NetView* view = FindView(stream.viewId);
  // A state from a previous owner may still arrive after a handover.
  if (!view || session_.IsMine(stream.viewId) || sender != session_.OwnerOf(stream.viewId)) return;
  size_t section = 0;
  for (auto& c : view->gameObject().components()) {
    auto* s = dynamic_cast<Streamed*>(c.get());
    if (!s) continue;
    if (section >= stream.values.size()) break;
    // The counter moves on even for a component that is off here, or the next one would read its
    // neighbour's values. With sections A, B, C and the second component disabled, the third still
    // gets C.
    const wire::Array* values = stream.values[section++].get<wire::Array>();
    if (!values || values->empty() || !c->enabled() || c->destroyed()) continue;
    StreamReader r(*values, sender, stream.serverTime);
    s->OnSerializeRead(r);
    if (r.failed())
      ctx_.log().Debug("Stream of view " + std::to_string(stream.viewId) + ": " + c->TypeName() +
                       " read past or against what was sent");
  }
}

// --- scenes ---

bool NetworkService::LoadLevel(std::string_view sceneName) {
  if (!ctx_.scenes().Exists(sceneName)) {
    ctx_.log().Error("LoadLevel: no scene " + Quote(sceneName));
    return false;
  }
  // Set before LoadScene, which outside a frame can finish within the call: OnSceneLoaded then
  // finds `loading_` set and resumes by itself.
  loading_ = true;
  // Holds room messages back, so calls and spawns meant for the new scene do not land on the old
  // one.
  session_.SetMessageQueueRunning(false);
  if (!ctx_.scenes().LoadScene(sceneName)) {
    ResumeAfterLoad();
    return false;
  }
  // Loaded already (outside a frame) but broken: the current scene stays.
  if (loading_ && !ctx_.scenes().loadPending()) ResumeAfterLoad();
  return true;
}

// Dispatch and the session's held messages are released together; with either left stopped,
// messages would pile up.
void NetworkService::ResumeAfterLoad() {
  loading_ = false;
  session_.SetMessageQueueRunning(true);
}

}  // namespace roost::net
