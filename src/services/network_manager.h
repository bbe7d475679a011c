#pragma once
// Fetches the remote configuration document once at start and hands its
// text to every interested widget through ConfigsLoaded. The address is
// `configsUrl` (authored), else the game's setting (--configs-url); empty
// means no fetch. A failed fetch raises nothing and is not retried. The
// text stays with the game afterwards, so a menu opened after the answer
// came reads it at its own start. Lives across scenes; a second one
// destroys itself.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace roost {

class NetworkManager : public Component {
  ROOST_COMPONENT(NetworkManager)

 public:
  std::string configsUrl;
  float requestTimeoutSeconds = 10.0f;
  static void Describe(TypeBuilder<NetworkManager>& t);

  static NetworkManager* instance();
  static Event<const std::string&>& ConfigsLoaded();
  // The document's text once it came, else null.
  static const std::string* LoadedDocument();

  // Longest document accepted.
  static constexpr size_t kMaxDocumentBytes = 256u << 10;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
  uint64_t request_ = 0;
};

// The ad pause the document asked for, kept until the ad controller reads
// it (the controller may come after the document).
struct RemoteAdsPause {
  bool set = false;
  int seconds = 0;
  Event<int> changed;
  static RemoteAdsPause& Current();
  void Set(int s);
};

}  // namespace roost
