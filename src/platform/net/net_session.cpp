/*
 * Keeps one client's link to a relay and its local copy of the room it is in. Service runs once a
 * frame and pumps the transport; each event is decoded, then held or applied, and Apply updates
 * the state and queues notifications that the game takes out with Poll. Requests go the other way:
 * they check state_, update the local copy where that is safe to do early, and are encoded by
 * Send. Offline the same path runs through a loopback transport, with replies handled inside the
 * sending call. Counters and a backlog of sent room messages let a dropped link be resumed as the
 * same player, and a join can be passed on to another relay.
 */
#include "platform/net/net_session.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/net/enet_transport.h"
#include "platform/net/loopback_transport.h"

namespace roost::net {

using namespace wire;

const char* ClientStateName(ClientState s) {
  switch (s) {
    case ClientState::Disconnected: return "disconnected";
    case ClientState::Connecting: return "connecting";
    case ClientState::ConnectedToMaster: return "connected to master";
    case ClientState::InLobby: return "in lobby";
    case ClientState::Joining: return "joining";
    case ClientState::InRoom: return "in room";
    case ClientState::Leaving: return "leaving";
  }
  return "?";
}

const char* NoteKindName(NoteKind k) {
  // Indexed by the enum's value, so the names have to stand in the order in which NoteKind
  // declares its kinds.
  static const char* names[] = {
      "Connected",         "ConnectedToMaster", "ConnectFailed",    "Disconnected",         "JoinedLobby",
      "RoomListUpdated",   "CreatedRoom",       "CreateRoomFailed", "JoinedRoom",           "JoinRoomFailed",
      "JoinRandomFailed",  "LeftRoom",          "PlayerEntered",    "PlayerLeft",           "MasterChanged",
      "PropertiesChanged", "NicknameChanged",   "OwnershipRequest", "OwnershipTransferred", "Instantiated",
      "Destroyed",         "RemoteCall",        "Stream",           "OperationFailed",      "Kicked",
      "PlayerInactive",    "PlayerReturned"};
  auto i = static_cast<size_t>(k);
  return i < std::size(names) ? names[i] : "?";
}

NetSession::NetSession(SessionOptions options) : options_(std::move(options)) {
  // A steady clock does not jump when the system time is changed, which the timeouts and ping
  // samples rely on. offlineClock gets no default; Now falls back to this one.
  if (!options_.clock) {
    options_.clock = [] {
      using namespace std::chrono;
      return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
  }
}

NetSession::~NetSession() {
  if (transport_) transport_->Disconnect();
}

double NetSession::Now() const {
  return offline_ && options_.offlineClock ? options_.offlineClock() : options_.clock();
}

// --- connection ---

bool NetSession::Connect(const std::string& appVersion, const std::string& host, uint16_t port) {
  if (state_ != ClientState::Disconnected) return false;
  appVersion_ = appVersion;
  host_ = host;
  port_ = port;
  if (!OpenTransport()) {
    NoteKindOnly(NoteKind::ConnectFailed).cause = DisconnectCause::ConnectFailed;
    return false;
  }
  // All of this is set before Pump, because offline the Connected event is already queued and the
  // greeting can run inside that call. Resetting linkUp_ or the clock afterwards would undo its
  // results.
  state_ = ClientState::Connecting;
  connectStarted_ = Now();
  linkUp_ = false;
  clock_.Reset();
  Pump();
  return true;
}

// Shared by Connect, the rejoin attempts and MoveTo, and uses whatever host_ and port_ hold at the
// time. On failure transport_ is left null, which the rest of the class reads as having no link.
bool NetSession::OpenTransport() {
  if (offline_)
    transport_ = std::make_unique<LoopbackTransport>(options_.offlineClock ? options_.offlineClock : options_.clock);
  else
    transport_ = std::make_unique<EnetTransport>();
  if (linkCut_) transport_->SetCut(true);
  if (!transport_->Connect(host_, port_)) {
    transport_.reset();
    return false;
  }
  return true;
}

void NetSession::SetLinkCut(bool cut) {
  linkCut_ = cut;
  if (transport_) transport_->SetCut(cut);
}

void NetSession::Disconnect() {
  if (state_ == ClientState::Disconnected) return;
  DropLink(DisconnectCause::ClientRequest, true);
}

void NetSession::DropLink(DisconnectCause cause, bool notify) {
  // Worked out first because state_ and linkUp_ are overwritten below. A timeout before the link
  // came up is reported as ConnectFailed; the same timeout after it came up, but before the
  // relay's welcome, is reported as Disconnected.
  bool wasConnecting = state_ == ClientState::Connecting && !linkUp_;
  if (transport_) transport_->Disconnect();
  transport_.reset();
  ClearRoom();
  roomList_.clear();
  rejoining_ = false;
  moving_ = false;
  state_ = ClientState::Disconnected;
  linkUp_ = false;
  // Held messages belong to the room that is gone. Notifications already queued in notes_ are
  // kept, so the game still sees what happened before the drop.
  held_.clear();
  if (!notify) return;
  if (wasConnecting && cause != DisconnectCause::ClientRequest)
    NoteKindOnly(NoteKind::ConnectFailed).cause = cause;
  else
    NoteKindOnly(NoteKind::Disconnected).cause = cause;
}

void NetSession::SetOfflineMode(bool offline) {
  if (offline == offline_) {
    // Still offline but disconnected (the menu leaves the service whenever it
    // shows): the local room service comes back, or nothing could be created.
    if (offline_ && state_ == ClientState::Disconnected) Connect(appVersion_.empty() ? "offline" : appVersion_);
    return;
  }
  if (state_ != ClientState::Disconnected) DropLink(DisconnectCause::ClientRequest, true);
  offline_ = offline;
  // Only entering offline mode connects by itself; after leaving it the session stays disconnected
  // until Connect is called.
  if (offline_) Connect(appVersion_.empty() ? "offline" : appVersion_);
}

void NetSession::SetNickname(const std::string& name) {
  nickname_ = name;
  if (inRoom()) {
    for (auto& p : players_)
      if (p.actor == actor_) p.nickname = name;
    Send(wire::SetNickname{0, name});
  }
}

// --- lobby and matchmaking ---

bool NetSession::StartOperation() { return state_ == ClientState::ConnectedToMaster || state_ == ClientState::InLobby; }

bool NetSession::JoinLobby() {
  if (!StartOperation()) return false;
  Send(wire::JoinLobby{});
  return true;
}

bool NetSession::JoinRandomRoom(const Table& expected, uint8_t maxPlayers) {
  if (!StartOperation()) return false;
  // A failed request goes back to this state, so a client that asked from the lobby is in the
  // lobby again. Joining is set before sending because offline the answer arrives within
  // SendRoomOp, and it also makes StartOperation refuse a second request meanwhile.
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  SendRoomOp(JoinRandom{expected, maxPlayers});
  return true;
}

bool NetSession::JoinRoom(const std::string& name, const std::string& password) {
  if (!StartOperation()) return false;
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  SendRoomOp(wire::JoinRoom{name, password});
  return true;
}

bool NetSession::CreateRoom(const std::string& name, const RoomOptions& o) {
  if (!StartOperation()) return false;
  stateBeforeJoin_ = state_;
  state_ = ClientState::Joining;
  SendRoomOp(wire::CreateRoom{name, o.maxPlayers, o.visible, o.open, o.properties, o.lobbyKeys, o.password});
  return true;
}

bool NetSession::LeaveRoom() {
  if (!inRoom()) return false;
  state_ = ClientState::Leaving;
  Send(wire::LeaveRoom{});
  return true;
}

// --- the room ---

const PlayerInfo* NetSession::FindPlayer(int32_t actor) const {
  for (auto& p : players_)
    if (p.actor == actor) return &p;
  return nullptr;
}

bool NetSession::SetRoomProperties(const Table& changes) {
  if (!inRoom()) return false;
  // The local copy changes at once and without a notification; the relay gets only the changes,
  // not the whole table.
  MergeTable(properties_, changes);
  Send(SetProperties{0, changes});
  return true;
}

double NetSession::ServerTime() { return connected() ? clock_.ServerTime(Now()) : 0; }

// Seconds to whole milliseconds: 0.0423 gives 42.
int NetSession::ping() const { return static_cast<int>(std::lround(clock_.smoothedRtt() * 1000)); }

// --- replicated objects ---

int32_t NetSession::NextViewId() {
  // Ids are the actor's block plus a slot from 1 to kViewIdsPerActor - 1. If the block size were
  // 1000, actor 3 would get 3001 to 3999, and after slot 999 comes 999 % 999 + 1 = 1. The search
  // goes on from the last slot used, so a freed id is not handed out again straight away. 0 means
  // that no slot is free.
  for (int tries = 1; tries < kViewIdsPerActor; ++tries) {
    lastViewSlot_ = lastViewSlot_ % (kViewIdsPerActor - 1) + 1;
    int32_t id = actor_ * kViewIdsPerActor + lastViewSlot_;
    if (!views_.count(id)) return id;
  }
  return 0;
}

std::vector<int32_t> NetSession::Instantiate(const std::string& templateName, Vec3 position, Quat rotation,
                                             Array payload, int viewCount, bool roomObject, OwnershipOption option,
                                             bool deliverLocally) {
  if (!inRoom() || viewCount < 1 || (roomObject && !isMasterClient())) return {};
  wire::Instantiate m;
  m.sender = actor_;
  m.templateName = templateName;
  m.position = position;
  m.rotation = rotation;
  m.payload = std::move(payload);
  m.roomObject = roomObject;
  m.ownership = option;
  // Each id is entered in views_ as soon as it is chosen, since NextViewId only skips ids it finds
  // there. If the slots run out halfway, the entries made so far are taken back and nothing is
  // sent.
  for (int i = 0; i < viewCount; ++i) {
    int32_t id = NextViewId();
    if (id == 0) {
      for (int32_t v : m.viewIds) views_.erase(v);
      return {};
    }
    m.viewIds.push_back(id);
    // Owner 0 stands for the master client, whoever that is at the time of asking; see OwnerOf.
    views_[id] = ViewInfo{roomObject ? 0 : actor_, actor_, 0, option, roomObject};
  }
  // All views of one object share the first id as their root, which is how RemoveObjectViews finds
  // them together.
  for (int32_t v : m.viewIds) views_[v].rootView = m.viewIds.front();
  m.serverTime = ServerTime();
  Send(m);
  if (deliverLocally) {
    Notification& n = NoteKindOnly(NoteKind::Instantiated);
    n.actor = actor_;
    n.viewId = m.viewIds.front();
    n.payload = m;
  }
  return m.viewIds;
}

void NetSession::RegisterSceneView(int32_t viewId, OwnershipOption option) {
  // Scene views use the ids below the first actor's block, without 0.
  if (viewId <= 0 || viewId >= kViewIdsPerActor) return;
  // An entry may exist already, made by an ownership transfer that arrived before the scene was
  // registered. Its owner is kept and only the option is updated.
  auto [it, added] = views_.try_emplace(viewId, ViewInfo{0, 0, viewId, option, true});
  if (!added) it->second.option = option;
}

const ViewInfo* NetSession::FindView(int32_t viewId) const {
  auto it = views_.find(viewId);
  return it == views_.end() ? nullptr : &it->second;
}

int32_t NetSession::OwnerOf(int32_t viewId) const {
  const ViewInfo* v = FindView(viewId);
  int32_t owner = v ? v->owner : 0;
  // Views with no owner, and views not known here, fall to the master client, so callers that care
  // about unknown ids must check for them as IsMine does.
  return owner == 0 ? master_ : owner;
}

bool NetSession::IsMine(int32_t viewId) const {
  if (!inRoom()) return false;
  // An unregistered scene id is let through and counts as the master client's; other unknown ids
  // belong to nobody here. Without this test OwnerOf would give them to the master client.
  if (!FindView(viewId) && (viewId <= 0 || viewId >= kViewIdsPerActor)) return false;
  return OwnerOf(viewId) == actor_;
}

void NetSession::RemoveObjectViews(int32_t rootView) {
  for (auto it = views_.begin(); it != views_.end();) {
    bool scene = it->first < kViewIdsPerActor;
    if (!scene && it->second.rootView == rootView)
      it = views_.erase(it);
    else
      ++it;
  }
}

bool NetSession::Destroy(int32_t viewId, bool deliverLocally) {
  if (!IsMine(viewId)) return false;
  const ViewInfo* v = FindView(viewId);
  // The root is read before the erasing below, which leaves v dangling. A scene view goes alone,
  // while any view of an instantiated object takes the whole object with it.
  int32_t root = v ? v->rootView : viewId;
  if (viewId < kViewIdsPerActor)
    views_.erase(viewId);
  else
    RemoveObjectViews(root);
  Send(wire::Destroy{0, viewId});
  if (deliverLocally) {
    Notification& n = NoteKindOnly(NoteKind::Destroyed);
    n.viewId = root;
    n.actor = actor_;
  }
  return true;
}

bool NetSession::KickPlayer(int32_t actor) {
  if (!isMasterClient() || actor == actor_ || !FindPlayer(actor)) return false;
  Send(wire::KickPlayer{0, actor});
  return true;
}

// views_ is not touched here: the new owner is recorded when a TransferOwnership message reaches
// Apply.
bool NetSession::TransferOwnership(int32_t viewId, int32_t actor) {
  if (!inRoom()) return false;
  Send(wire::TransferOwnership{0, viewId, actor});
  return true;
}

bool NetSession::RequestOwnership(int32_t viewId) {
  if (!inRoom() || IsMine(viewId)) return false;
  Send(wire::RequestOwnership{0, viewId});
  return true;
}

bool NetSession::RemoteCall(int32_t viewId, uint8_t component, const std::string& method, Array args, Target target,
                            bool deliverLocally) {
  if (!inRoom()) return false;
  wire::RemoteCall m{actor_, viewId, component, method, std::move(args), target, ServerTime()};
  // Target::All is both sent and delivered here. A call to the master client made by the master
  // client is delivered here and not sent, and one made by another player is sent and not
  // delivered here.
  bool local =
      target == Target::All || target == Target::AllBuffered || (target == Target::MasterClient && isMasterClient());
  bool send = !(target == Target::MasterClient && isMasterClient());
  if (send) Send(m);
  if (local && deliverLocally) {
    Notification& n = NoteKindOnly(NoteKind::RemoteCall);
    n.actor = actor_;
    n.viewId = viewId;
    n.payload = std::move(m);
  }
  return true;
}

bool NetSession::SendStream(int32_t viewId, Array values) {
  if (!IsMine(viewId)) return false;
  // The stream channel is neither counted nor kept for resending, so values lost with a link stay
  // lost.
  Send(wire::Stream{actor_, viewId, std::move(values), 0}, kStreamChannel);
  return true;
}

void NetSession::SetMessageQueueRunning(bool running) {
  running_ = running;
  if (!running_) return;
  // Taken out of held_ first, because the loop may push onto held_ again. If the queue is stopped
  // during the replay, the remaining messages go back in their old order.
  auto held = std::move(held_);
  held_.clear();
  for (Message& m : held) {
    if (!running_) {
      held_.push_back(std::move(m));
      continue;
    }
    Apply(m);
  }
}

// --- the frame ---

void NetSession::Send(const Message& m, uint8_t channel) {
  std::vector<uint8_t> bytes = Encode(m);
  // The second byte of an encoded message is its type. Counted messages are numbered from 1 by
  // roomSent_, and the relay acknowledges them by that number, so the count must go up even when
  // there is no transport to send on.
  bool counted = channel != kStreamChannel && inRoom() && !offline_ && CountedInRoom(bytes[1]);
  if (counted) {
    // Kept until the relay has it: a dropped link may have lost it.
    ++roomSent_;
    if (!sentBacklogLost_) {
      sentBacklogBytes_ += bytes.size();
      sentBacklog_.push_back(bytes);
      // A backlog with a gap cannot be replayed, so on overflow all of it is dropped at once.
      // Nothing more is kept until ClearRoom, and a link that drops in the meantime ends the
      // session instead of starting a rejoin.
      if (sentBacklogBytes_ > options_.maxBacklogBytes) {
        sentBacklog_.clear();
        sentBacklogBytes_ = 0;
        sentBacklogLost_ = true;
      }
    }
  }
  if (!transport_) return;
  // While rejoining only the link's own messages go out; the room's follow
  // once the relay has taken this player back.
  if (rejoining_ && (counted || channel == kStreamChannel || !linkUp_)) return;
  // During a move nothing goes out until the new relay's link is up; from then on Hello and what
  // follows it may pass.
  if (moving_ && !linkUp_) return;
  transport_->Send(channel, bytes);
  if (offline_) Pump();
}

// Passes the bytes on as they are, without the counting, the backlog or the rejoin and move checks
// of Send.
void NetSession::SendRaw(std::span<const uint8_t> bytes, uint8_t channel) {
  if (!transport_) return;
  transport_->Send(channel, bytes);
  if (offline_) Pump();
}

void NetSession::ReceiveRaw(std::span<const uint8_t> bytes, uint8_t channel) {
  if (!transport_) return;
  TransportEvent e;
  e.channel = channel;
  e.bytes.assign(bytes.begin(), bytes.end());
  OnTransportEvent(e);
}

void NetSession::Pump() {
  // Handling an event can drop or replace the transport, so it is tested again before each poll.
  // Offline, a handler that sends runs a nested Pump, which has its own event and leaves this one
  // alone.
  TransportEvent e;
  while (transport_ && transport_->Poll(e)) OnTransportEvent(e);
}

void NetSession::Service() {
  // Comes first because it may open or close the transport. The pointer is tested again after Pump
  // for the same reason: an event can end the link.
  if (rejoining_) ServiceRejoin(Now());
  if (!transport_) return;
  Pump();
  if (!transport_) return;
  double now = Now();
  if (state_ == ClientState::Connecting && now - connectStarted_ > options_.connectTimeoutSeconds) {
    DropLink(DisconnectCause::Timeout, true);
    return;
  }
  if (moving_ && now - moveStarted_ > options_.connectTimeoutSeconds) {
    FailMove(DisconnectCause::Timeout);
    return;
  }
  // Quick samples right after the greeting, then one a second.
  if (connected() && !offline_) {
    double interval = clock_.samples() < 4 ? 0.1 : options_.pingInterval;
    if (now - lastPing_ >= interval) {
      lastPing_ = now;
      Send(Ping{now});
      // What this client has of the room, so that the relay can forget it.
      if (inRoom() && !rejoining_) Send(RoomAck{roomReceived_});
    }
  }
  // Pushes out what this frame queued instead of leaving it until the transport is next polled.
  transport_->Flush();
}

void NetSession::Flush() {
  if (transport_) transport_->Flush();
}

bool NetSession::Poll(Notification& out) {
  if (notes_.empty()) return false;
  out = std::move(notes_.front());
  notes_.pop_front();
  return true;
}

void NetSession::Note(Notification n) { notes_.push_back(std::move(n)); }

// Returns the queued entry itself so that the caller can fill in the rest in place. That has to be
// done before Poll moves the entry out.
Notification& NetSession::NoteKindOnly(NoteKind k) {
  notes_.emplace_back();
  notes_.back().kind = k;
  return notes_.back();
}

void NetSession::OnTransportEvent(TransportEvent& e) {
  switch (e.kind) {
    case TransportEvent::Kind::Connected:
      // Must come before Hello is sent: while rejoining or moving, Send drops everything as long
      // as linkUp_ is false.
      linkUp_ = true;
      // Online the link gets its own limit, linkTimeoutSeconds, while timeoutSeconds bounds the
      // whole effort to rejoin in ServiceRejoin.
      transport_->SetTimeout(offline_ ? options_.timeoutSeconds : options_.linkTimeoutSeconds);
      if (rejoining_ || moving_) {
        Send(Hello{appVersion_, nickname_});
        return;
      }
      NoteKindOnly(NoteKind::Connected);
      Send(Hello{appVersion_, nickname_});
      return;
    case TransportEvent::Kind::Disconnected: {
      auto cause = static_cast<DisconnectCause>(e.cause);
      // During a rejoin a lost link only ends the current attempt, and during a move it fails the
      // move; neither may start a new rejoin.
      if (rejoining_) return EndRejoinAttempt(Now());
      if (moving_) return FailMove(cause);
      // A link that dropped (rather than a relay that turned this client
      // away) in a room: get back in as the same player.
      bool dropped = cause == DisconnectCause::None || cause == DisconnectCause::Timeout;
      // A rejoin needs the join secret to show who is returning and a complete backlog to resend.
      // A timeout in a room with both starts one; the same timeout in the lobby goes on to
      // DropLink.
      if (dropped && inRoom() && !offline_ && !joinSecret_.empty() && !sentBacklogLost_) return StartRejoin();
      DropLink(cause, true);
      return;
    }
    case TransportEvent::Kind::Received: {
      // Counted on arrival, before decoding and before any holding, so that the number matches
      // what was delivered even if a message cannot be decoded or waits in held_. RoomAck and
      // RejoinRoom report this number.
      if (e.channel != kStreamChannel && e.bytes.size() >= 2 && CountedInRoom(e.bytes[1]) &&
          (state_ == ClientState::InRoom || state_ == ClientState::Leaving) && !rejoining_)
        ++roomReceived_;
      DecodeResult r = Decode(e.bytes);
      if (!r.ok()) return;  // a relay of another build; nothing sensible to do with it
      OnMessage(r.message);
      return;
    }
  }
}

void NetSession::OnMessage(Message& m) {
  // Handled at once even while the queue is stopped, since time spent waiting would be measured as
  // round-trip time.
  if (auto* pong = std::get_if<Pong>(&m)) {
    clock_.AddSample(pong->clientTime, pong->serverTime, Now());
    return;
  }
  // The link's own messages are never held behind a loading scene.
  bool link = rejoining_ || std::holds_alternative<RoomAck>(m) || std::holds_alternative<RoomRejoined>(m);
  if (!running_ && inRoom() && !link) {
    held_.push_back(std::move(m));
    return;
  }
  Apply(m);
}

void NetSession::ClearRoom() {
  // state_ is left for the caller to set, and pendingSecret_ is left alone because it may already
  // belong to the room about to be entered.
  joinSecret_.clear();
  roomReceived_ = roomSent_ = 0;
  sentBacklog_.clear();
  sentBacklogBytes_ = 0;
  sentBacklogLost_ = false;
  room_ = RoomJoined{};
  players_.clear();
  properties_.clear();
  views_.clear();
  actor_ = 0;
  master_ = 0;
  lastViewSlot_ = 0;
}

// The order of the branches matters. Those above the inRoom test run in any state and those below
// it only in a room, and the refusal of a rejoin is matched before the general OpFailed branch.
void NetSession::Apply(Message& m) {
  if (auto* welcome = std::get_if<Welcome>(&m)) {
    if (rejoining_) {
      rejoinSent_ = true;
      // state_ has stayed as it was in the room, so no ConnectedToMaster is announced.
      // roomReceived_ tells the relay how many counted messages got here.
      Send(RejoinRoom{room_.name, actor_, joinSecret_, roomReceived_});
      return;
    }
    if (moving_) {
      // Another relay keeps another clock.
      moving_ = false;
      clock_.Reset();
      clock_.Seed(welcome->serverTime, Now());
      // The ticket goes ahead of the saved request. state_ is still Joining, so the new relay's
      // answer is handled as the first relay's would have been.
      Send(Ticket{ticket_});
      if (transport_) transport_->Send(kReliableChannel, pendingOp_);
      return;
    }
    clock_.Seed(welcome->serverTime, Now());
    state_ = ClientState::ConnectedToMaster;
    NoteKindOnly(NoteKind::ConnectedToMaster);
  } else if (std::holds_alternative<LobbyJoined>(m)) {
    // A late answer must not overwrite Joining or a room state.
    if (state_ == ClientState::ConnectedToMaster) state_ = ClientState::InLobby;
    NoteKindOnly(NoteKind::JoinedLobby);
  } else if (auto* list = std::get_if<RoomList>(&m)) {
    // Pages arrive in order on the reliable channel; the list shown changes
    // only once it is whole.
    if (list->page == 0) pendingRooms_.clear();
    // With three pages, nextPage_ becomes 1, 2 and then 3, and at 3 the list is published. Page 0
    // starts over at any time; any other page out of turn is ignored.
    if (list->page != nextPage_ && list->page != 0) return;
    for (auto& room : list->rooms) pendingRooms_.push_back(std::move(room));
    nextPage_ = list->page + 1;
    if (nextPage_ < list->pageCount) return;
    nextPage_ = 0;
    roomList_ = std::move(pendingRooms_);
    pendingRooms_.clear();
    NoteKindOnly(NoteKind::RoomListUpdated);
  } else if (auto* secret = std::get_if<JoinSecret>(&m)) {
    // Kept aside until RoomJoined, whose clean-up empties joinSecret_.
    pendingSecret_ = std::move(secret->secret);
  } else if (auto* ack = std::get_if<RoomAck>(&m)) {
    // The number of the oldest message kept. With roomSent_ at 10 and four kept it is 7, so an
    // acknowledgement of 8 drops 7 and 8 and leaves 9 and 10. One below 7 drops nothing.
    int32_t first = roomSent_ - static_cast<int32_t>(sentBacklog_.size()) + 1;
    for (int32_t n = first; n <= ack->received && !sentBacklog_.empty(); ++n) {
      sentBacklogBytes_ -= sentBacklog_.front().size();
      sentBacklog_.pop_front();
    }
  } else if (auto* move = std::get_if<MoveToRelay>(&m)) {
    MoveTo(*move);
  } else if (auto* rejoined = std::get_if<RoomRejoined>(&m)) {
    if (rejoining_) OnRejoined(*rejoined);
  } else if (auto* failed = std::get_if<OpFailed>(&m); failed && failed->op == TypeOf<RejoinRoom>() && rejoining_) {
    // The relay no longer keeps this player (the window passed, or it cannot
    // be restored): the room is left and the game may join again.
    LoseRoom();
  } else if (auto* failed = std::get_if<OpFailed>(&m)) {
    bool room = failed->op == TypeOf<wire::CreateRoom>() || failed->op == TypeOf<wire::JoinRandom>() ||
                failed->op == TypeOf<wire::JoinRoom>();
    if (room && state_ == ClientState::Joining) state_ = stateBeforeJoin_;
    // A refused create or join keeps its own kind even when the code is Kicked; the code is passed
    // on in failure.
    NoteKind kind = failed->op == TypeOf<wire::CreateRoom>()   ? NoteKind::CreateRoomFailed
                    : failed->op == TypeOf<wire::JoinRandom>() ? NoteKind::JoinRandomFailed
                    : failed->op == TypeOf<wire::JoinRoom>()   ? NoteKind::JoinRoomFailed
                    : failed->code == wire::FailCode::Kicked   ? NoteKind::Kicked
                                                               : NoteKind::OperationFailed;
    Notification& n = NoteKindOnly(kind);
    n.op = failed->op;
    n.failure = failed->code;
    n.message = failed->message;
  } else if (auto* joined = std::get_if<RoomJoined>(&m)) {
    // Sets the message counters to zero for the new room. The secret is taken after this, since
    // ClearRoom would wipe it.
    ClearRoom();
    joinSecret_ = std::move(pendingSecret_);
    pendingSecret_.clear();
    moves_ = 0;
    actor_ = joined->actor;
    master_ = joined->master;
    players_ = joined->players;
    properties_ = joined->properties;
    room_ = std::move(*joined);
    state_ = ClientState::InRoom;
    if (room_.created) NoteKindOnly(NoteKind::CreatedRoom);
    NoteKindOnly(NoteKind::JoinedRoom);
  } else if (std::holds_alternative<RoomLeft>(m)) {
    ClearRoom();
    // Not back to the lobby, even if the client came from there; it has to call JoinLobby again.
    state_ = ClientState::ConnectedToMaster;
    NoteKindOnly(NoteKind::LeftRoom);
    NoteKindOnly(NoteKind::ConnectedToMaster);
  } else if (!inRoom()) {
    return;  // room traffic that raced our leaving
  } else if (auto* entered = std::get_if<PlayerEntered>(&m)) {
    players_.push_back(entered->player);
    NoteKindOnly(NoteKind::PlayerEntered).actor = entered->player.actor;
  } else if (auto* left = std::get_if<PlayerLeft>(&m)) {
    int32_t actor = left->actor;
    std::erase_if(players_, [&](const PlayerInfo& p) { return p.actor == actor; });
    // The same clean-up the relay makes: the leaver's objects go, what it was
    // handed goes back to the master client.
    std::vector<int32_t> roots;
    // Roots are gathered first because RemoveObjectViews erases from views_, which must not happen
    // while this loop walks it. Matching the root id gives one Destroyed per object, however many
    // views it has.
    for (auto& [id, v] : views_)
      if (v.creator == actor && !v.roomObject && id == v.rootView) roots.push_back(id);
    for (int32_t root : roots) {
      RemoveObjectViews(root);
      Notification& n = NoteKindOnly(NoteKind::Destroyed);
      n.viewId = root;
      n.actor = actor;
    }
    for (auto& [id, v] : views_)
      if (v.owner == actor) v.owner = 0;
    NoteKindOnly(NoteKind::PlayerLeft).actor = actor;
  } else if (auto* inactive = std::get_if<PlayerInactive>(&m)) {
    // The player stays in players_ and keeps its views; removing them is left to PlayerLeft.
    NoteKindOnly(NoteKind::PlayerInactive).actor = inactive->actor;
  } else if (auto* back = std::get_if<PlayerReturned>(&m)) {
    NoteKindOnly(NoteKind::PlayerReturned).actor = back->actor;
  } else if (auto* master = std::get_if<MasterChanged>(&m)) {
    // Views with owner 0 change hands through this alone, with no edit to views_.
    master_ = master->master;
    NoteKindOnly(NoteKind::MasterChanged).actor = master_;
  } else if (auto* props = std::get_if<SetProperties>(&m)) {
    MergeTable(properties_, props->properties);
    Notification& n = NoteKindOnly(NoteKind::PropertiesChanged);
    n.actor = props->sender;
    n.properties = std::move(props->properties);
  } else if (auto* nick = std::get_if<wire::SetNickname>(&m)) {
    for (auto& p : players_)
      if (p.actor == nick->sender) p.nickname = nick->nickname;
    Notification& n = NoteKindOnly(NoteKind::NicknameChanged);
    n.actor = nick->sender;
    n.message = nick->nickname;
  } else if (auto* inst = std::get_if<wire::Instantiate>(&m)) {
    // The first id serves as root and as the notification's id, so an empty list has nothing to
    // work with.
    if (inst->viewIds.empty()) return;
    for (int32_t v : inst->viewIds)
      views_[v] = ViewInfo{inst->roomObject ? 0 : inst->sender, inst->sender, inst->viewIds.front(), inst->ownership,
                           inst->roomObject};
    Notification& n = NoteKindOnly(NoteKind::Instantiated);
    n.actor = inst->sender;
    n.viewId = inst->viewIds.front();
    n.payload = std::move(*inst);
  } else if (auto* destroy = std::get_if<wire::Destroy>(&m)) {
    const ViewInfo* v = FindView(destroy->viewId);
    int32_t root = v ? v->rootView : destroy->viewId;
    if (destroy->viewId < kViewIdsPerActor)
      views_.erase(destroy->viewId);
    else
      RemoveObjectViews(root);
    Notification& n = NoteKindOnly(NoteKind::Destroyed);
    n.viewId = root;
    n.actor = destroy->sender;
  } else if (auto* transfer = std::get_if<wire::TransferOwnership>(&m)) {
    int32_t previous = OwnerOf(transfer->viewId);
    auto it = views_.find(transfer->viewId);
    // A transfer may arrive before its scene view is registered. An entry is made so that the new
    // owner is not lost, and RegisterSceneView later corrects only the option.
    if (it != views_.end())
      it->second.owner = transfer->newOwner;
    else if (transfer->viewId > 0 && transfer->viewId < kViewIdsPerActor)
      views_[transfer->viewId] = ViewInfo{transfer->newOwner, 0, transfer->viewId, OwnershipOption::Request, true};
    Notification& n = NoteKindOnly(NoteKind::OwnershipTransferred);
    n.viewId = transfer->viewId;
    n.owner = OwnerOf(transfer->viewId);
    n.previousOwner = previous;
    n.actor = transfer->sender;
  } else if (auto* request = std::get_if<wire::RequestOwnership>(&m)) {
    Notification& n = NoteKindOnly(NoteKind::OwnershipRequest);
    n.viewId = request->viewId;
    n.actor = request->sender;
  } else if (auto* call = std::get_if<wire::RemoteCall>(&m)) {
    Notification& n = NoteKindOnly(NoteKind::RemoteCall);
    n.actor = call->sender;
    n.viewId = call->viewId;
    n.payload = std::move(*call);
  } else if (auto* stream = std::get_if<wire::Stream>(&m)) {
    Notification& n = NoteKindOnly(NoteKind::Stream);
    n.actor = stream->sender;
    n.viewId = stream->viewId;
    n.payload = std::move(*stream);
  }
}

}  // namespace roost::net

namespace roost::net {

// state_ and the room's tables stay as they are, so the game can go on making calls while counted
// messages gather in the backlog. The first attempt is due at once and is made by the next
// Service.
void NetSession::StartRejoin() {
  transport_.reset();
  linkUp_ = false;
  rejoining_ = true;
  rejoinSent_ = false;
  linkLostAt_ = Now();
  attempts_ = 0;
  nextAttempt_ = linkLostAt_;
  NoteKindOnly(NoteKind::PlayerInactive).actor = actor_;
}

void NetSession::ServiceRejoin(double now) {
  // Measured from the loss of the link, across all attempts, whereas rejoinAttemptSeconds limits a
  // single one.
  if (now - linkLostAt_ > options_.timeoutSeconds) {
    // The relay has let this player go by now.
    transport_.reset();
    // Called before DropLink so that LeftRoom is queued ahead of Disconnected.
    LoseRoom();
    DropLink(DisconnectCause::Timeout, true);
    return;
  }
  if (transport_) {
    if (now - attemptStarted_ > options_.rejoinAttemptSeconds) EndRejoinAttempt(now);
    return;
  }
  if (now < nextAttempt_) return;
  attemptStarted_ = now;
  linkUp_ = false;
  rejoinSent_ = false;
  if (!OpenTransport()) EndRejoinAttempt(now);
}

void NetSession::EndRejoinAttempt(double now) {
  transport_.reset();
  linkUp_ = false;
  // The pause doubles with each failure up to the maximum: a base of 0.5 and a maximum of 5 give
  // 0.5, 1, 2, 4, 5, 5. Capping the exponent keeps the power small however long the attempts go
  // on.
  double pause = options_.rejoinBackoffSeconds * std::pow(2.0, std::min(attempts_, 16));
  ++attempts_;
  nextAttempt_ = now + std::min(pause, options_.rejoinBackoffMaxSeconds);
}

void NetSession::OnRejoined(const RoomRejoined& m) {
  rejoining_ = false;
  attempts_ = 0;
  // What the relay did not get before the link dropped goes again, in order.
  int32_t first = roomSent_ - static_cast<int32_t>(sentBacklog_.size()) + 1;
  // Drops what the relay already has, by the same numbering as for RoomAck. The rest goes straight
  // to the transport, because Send would count and store it a second time, and it stays in the
  // backlog until acknowledged.
  for (int32_t n = first; n <= m.received && !sentBacklog_.empty(); ++n) {
    sentBacklogBytes_ -= sentBacklog_.front().size();
    sentBacklog_.pop_front();
  }
  for (const std::vector<uint8_t>& bytes : sentBacklog_) transport_->Send(kReliableChannel, bytes);
  NoteKindOnly(NoteKind::PlayerReturned).actor = actor_;
}

// Used both when the relay refuses the rejoin and when time runs out. With the link still up the
// client is back on the relay and may join again, hence the second notification.
void NetSession::LoseRoom() {
  rejoining_ = false;
  ClearRoom();
  state_ = ClientState::ConnectedToMaster;
  NoteKindOnly(NoteKind::LeftRoom);
  if (linkUp_) NoteKindOnly(NoteKind::ConnectedToMaster);
}

}  // namespace roost::net

namespace roost::net {

void NetSession::SendRoomOp(const Message& m) {
  // The encoded request is kept so that it can be sent again, byte for byte, to another relay. A
  // new request also starts its count of moves afresh.
  pendingOp_ = Encode(m);
  moves_ = 0;
  if (transport_) transport_->Send(kReliableChannel, pendingOp_);
  if (offline_) Pump();
}

void NetSession::MoveTo(const MoveToRelay& m) {
  // Only a request in progress moves, and not round and round.
  if (state_ != ClientState::Joining || offline_ || pendingOp_.size() < 2 || m.port <= 0 || m.port > 65535 ||
      moves_ >= 3)
    return;
  ++moves_;
  // Replacing the stored address makes later rejoin attempts go to the new relay too.
  host_ = m.host;
  port_ = static_cast<uint16_t>(m.port);
  ticket_ = m.ticket;
  if (transport_) transport_->Disconnect();
  transport_.reset();
  linkUp_ = false;
  moving_ = true;
  moveStarted_ = Now();
  if (!OpenTransport()) FailMove(DisconnectCause::ConnectFailed);
}

void NetSession::FailMove(DisconnectCause cause) {
  moving_ = false;
  // The failure is made up here and run through Apply, so the game gets the usual note for its
  // create or join and state_ leaves Joining. MoveTo has checked that the request has a second
  // byte, its type. DropLink then reports Disconnected, as no link is left.
  Message failed = OpFailed{pendingOp_[1], FailCode::NotDelivered, FailCodeName(FailCode::NotDelivered)};
  Apply(failed);
  DropLink(cause, true);
}

}  // namespace roost::net
