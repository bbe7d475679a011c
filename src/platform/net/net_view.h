#pragma once
// A replicated object's identity on the network: its view id (the same on
// every peer), who owns it, who made it and with what creation payload.
// Remote calls and state streams address the components on this view's
// object.
//
// Scenes author `viewID` 1..999 for the views they carry; those belong to the
// master client. Network-instantiated objects get their ids from the service
// before they wake, so Awake and Start can already ask isMine().

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/field_codec.h"
#include "platform/net/wire/message.h"
#include "platform/net/wire_codec.h"

namespace roost {

template <>
struct EnumText<wire::OwnershipOption> {
  static std::optional<wire::OwnershipOption> Parse(std::string_view s);
  static std::string_view Name(wire::OwnershipOption o);
};

namespace net {

using wire::OwnershipOption;
using wire::Target;

class NetView : public Component {
  ROOST_COMPONENT(NetView)
 public:
  static void Describe(TypeBuilder<NetView>& t);

  // Authored.
  int32_t viewID = 0;
  // Fixed: only the owner hands it over. Takeover: anyone may take it.
  // Request: the owner is asked (NetworkService::ownershipRequested).
  OwnershipOption ownershipOption = OwnershipOption::Fixed;

  bool isSceneView() const { return viewID > 0 && viewID < wire::kViewIdsPerActor; }
  // The actor that controls it (the master client for scene and room objects);
  // 0 outside a room.
  int32_t owner() const;
  bool isMine() const;
  // The actor that instantiated it; 0 for scene views.
  int32_t creator() const { return creator_; }
  const wire::Array& instantiationData() const { return instantiationData_; }
  const std::string& templateName() const { return templateName_; }

  // Calls a remote method of the first component on this object that has one
  // of that name taking these arguments.
  template <class... A>
  bool RPC(std::string_view method, Target target, const A&... args) {
    return Call(nullptr, method, target, ToValues(args...));
  }
  // Calls it on `component` (one of this object's): two components may have
  // methods of the same name.
  template <class... A>
  bool RPC(const Component* component, std::string_view method, Target target, const A&... args) {
    return Call(component, method, target, ToValues(args...));
  }
  bool Call(const Component* component, std::string_view method, Target target, wire::Array args);

  // Takes effect when the relay confirms (NetworkService::ownershipTransferred).
  bool TransferOwnership(int32_t actor);
  bool RequestOwnership();

  void Awake() override;
  void OnDestroy() override;

  // Service use.
  void SetInstance(int32_t creator, wire::Array data, std::string templateName) {
    creator_ = creator;
    instantiationData_ = std::move(data);
    templateName_ = std::move(templateName);
  }

 private:
  int32_t creator_ = 0;
  wire::Array instantiationData_;
  std::string templateName_;
};

}  // namespace net
}  // namespace roost
