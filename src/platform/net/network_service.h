#pragma once
// The multiplayer service of one context: owns its NetSession, services it
// at the start of every frame and turns what arrives into engine events,
// replicated objects, remote calls and state streams.
//
//   NetworkService& net = NetworkService::For(ctx);
//   net.session().Connect("1.0", host, port);      // or SetOfflineMode(true)
//   net.joinedRoom.Add([&] { net.LoadLevel("Arena"); });
//   GameObject* me = net.Instantiate("Player", spawn, rot, net::ToValues(team));
//   me->GetComponent<NetView>()->RPC("SetTeamR", Target::AllBuffered, team);
//
// Authority: the relay stamps every sender; handlers read it from
// currentCall() (or a CallInfo parameter) and accept owner-only or
// master-only calls only from them. Only a view's owner streams and destroys
// it; the master client owns the scene views and room objects.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"
#include "platform/net/net_session.h"
#include "platform/net/remote_method.h"

namespace roost {
class Context;
class GameObject;
}  // namespace roost

namespace roost::net {

class NetView;

struct RoomOpFailure {
  wire::FailCode code = wire::FailCode::None;
  std::string message;
  uint8_t op = 0;  // the message type refused (operationFailed)
};

struct PropertiesChange {
  int32_t actor = 0;  // who changed them
  wire::Table changes;
};

struct OwnershipRequest {
  NetView* view = nullptr;  // null when this peer does not have the view
  int32_t viewId = 0;
  int32_t requester = 0;
};

struct OwnershipChange {
  NetView* view = nullptr;
  int32_t viewId = 0;
  int32_t owner = 0;
  int32_t previousOwner = 0;
  int32_t by = 0;  // who handed it over
};

class NetworkService : public EngineSystem {
 public:
  static NetworkService& For(Context& ctx);
  explicit NetworkService(Context& ctx);
  ~NetworkService() override;
  NetworkService(const NetworkService&) = delete;
  NetworkService& operator=(const NetworkService&) = delete;

  // Connection, lobby, matchmaking and room properties go straight to the session.
  NetSession& session() { return session_; }
  const NetSession& session() const { return session_; }
  double ServerTime() { return session_.ServerTime(); }

  // --- notifications, raised from the start of the frame in arrival order ---
  Event<> connected;  // the link is up; greeting in progress
  Event<> connectedToMaster;
  Event<wire::DisconnectCause> connectFailed;
  Event<wire::DisconnectCause> disconnected;
  Event<> joinedLobby;
  Event<> roomListUpdated;
  Event<> createdRoom;  // followed by joinedRoom
  Event<const RoomOpFailure&> createRoomFailed;
  Event<> joinedRoom;
  Event<const RoomOpFailure&> joinRoomFailed;
  Event<const RoomOpFailure&> joinRandomFailed;
  // A room operation the relay refused (a buffered call over the cache cap, a
  // property change it does not allow...).
  Event<const RoomOpFailure&> operationFailed;
  Event<> kicked;  // the master client removed this player; leftRoom follows
  Event<> leftRoom;
  Event<int32_t> playerEntered;  // actor
  Event<int32_t> playerLeft;
  // A player's link dropped (this player's own too: the session is
  // rejoining); it keeps its actor, objects and place while the relay
  // waits for it, and comes back with playerReturned, or leaves.
  Event<int32_t> playerInactive;
  Event<int32_t> playerReturned;
  Event<int32_t> masterChanged;  // the new master client
  Event<const PropertiesChange&> propertiesChanged;
  Event<int32_t> nicknameChanged;
  // The owner of a view with the Request option is asked; grant with
  // request.view->TransferOwnership(request.requester).
  Event<const OwnershipRequest&> ownershipRequested;
  Event<const OwnershipChange&> ownershipTransferred;
  Event<GameObject*> instantiated;  // an object made here or by another player
  // Every notification, before its own event.
  Event<const Notification&> notified;

  // --- replicated objects ---
  // Makes the template here and on every peer (late joiners included) with
  // the same view ids, allocated over the template's NetViews in hierarchy
  // order (depth first, components in order). The root view's ownership
  // option applies to the object. Null (and a log line) when not in a room,
  // the template cannot be built or has no NetView.
  GameObject* Instantiate(std::string_view templateName, const vec3& position, const quat& rotation,
                          wire::Array data = {});
  // Owned by whoever is master client; outlives its creator. Master only.
  GameObject* InstantiateRoomObject(std::string_view templateName, const vec3& position, const quat& rotation,
                                    wire::Array data = {});
  // Removes a network-instantiated object (or a scene view's object) here and
  // everywhere; only its owner may.
  bool Destroy(GameObject* object);
  NetView* FindView(int32_t viewId) const;

  // --- remote calls ---
  // The call being handled, null outside a handler.
  const CallInfo* currentCall() const { return current_; }
  int32_t currentSender() const { return current_ ? current_->sender : 0; }

  // --- state streams ---
  void SetSendRate(float perSecond);
  float sendRate() const { return sendRate_; }

  // --- scenes ---
  // Loads a scene with the room's traffic held: whatever arrives (or was
  // waiting) while it loads is delivered to the new scene afterwards.
  bool LoadLevel(std::string_view sceneName);
  bool loadingLevel() const { return loading_; }

  // Frame loop.
  void OnFrameStart() override;
  void OnFrameEnd() override;
  void OnSceneLoaded() override;

  // View use.
  void Register(NetView& view);
  void Unregister(NetView& view);
  bool SendCall(NetView& view, const Component* component, std::string_view method, Target target, wire::Array args);

 private:
  GameObject* Spawn(std::string_view templateName, const vec3& position, const quat& rotation, wire::Array data,
                    bool roomObject);
  GameObject* Place(GameObject* root, const std::vector<NetView*>& views, const wire::Instantiate& m);
  void Dispatch(Notification& n);
  void OnInstantiated(const wire::Instantiate& m);
  void OnDestroyed(int32_t rootView);
  void OnRemoteCall(const wire::RemoteCall& call, int32_t sender);
  void OnStream(const wire::Stream& stream, int32_t sender);
  void OnOwnershipRequest(int32_t viewId, int32_t requester);
  void Invoke(NetView& view, uint8_t component, const std::string& method, const wire::Array& args,
              const CallInfo& info);
  void WriteStreams();
  void RegisterSceneViews();
  void DropInstances();
  void ResumeAfterLoad();

  Context& ctx_;
  NetSession session_;
  std::map<int32_t, Weak<NetView>> views_;
  // The object each instantiation made, by its first view id.
  std::map<int32_t, Weak<GameObject>> instances_;
  // The last state each of our views streamed. Streams are unreliable: a
  // view that stops changing says its last state once more a moment later,
  // so losing the one packet that moved it does not strand it elsewhere.
  struct SentState {
    wire::Array sections;
    double sentAt = 0.0;
    bool repeated = false;
  };
  static constexpr double kIdleRepeatSeconds = 0.5;
  std::map<int32_t, SentState> lastSent_;
  const CallInfo* current_ = nullptr;
  float sendRate_ = 10.0f;
  double nextSend_ = 0;
  bool loading_ = false;
};

}  // namespace roost::net
