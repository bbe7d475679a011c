// Feeds arbitrary relay traffic to a game context's multiplayer service: the
// objects, calls, states and ownership changes another player could send,
// decoded and dispatched into components with typed remote methods and
// streams. Input: chunks of [length, 2 bytes little endian; the top bit picks
// the stream channel][message bytes].

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_types.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/net/remote_method.h"
#include "platform/net/state_stream.h"

namespace roost::net {
namespace {

// Plays the input into a small offline room as if it were received messages. FuzzCrate sits on
// both the spawned template and the scene object, and its handlers take numbers, strings, tables
// and vectors or call back into the service to destroy, spawn and hand over objects. The entry
// point registers the types, loads the scene, creates the room and spawns a crate, then alternates
// one received chunk with one step of the context.
class FuzzCrate : public Component, public Streamed {
  ROOST_COMPONENT(FuzzCrate)
 public:
  static void Describe(TypeBuilder<FuzzCrate>& t) {
    t.Rpc("Hit", &FuzzCrate::Hit)
        .Rpc("Names", &FuzzCrate::Names)
        .Rpc("Props", &FuzzCrate::Props)
        .Rpc("Move", &FuzzCrate::Move)
        .Rpc("Vanish", &FuzzCrate::Vanish)
        .Rpc("Spawn", &FuzzCrate::Spawn)
        .Rpc("Hand", &FuzzCrate::Hand);
  }
  float hp = 100;
  void Hit(float amount, int32_t by, const CallInfo& info) {
    if (info.fromOwner()) hp -= amount + static_cast<float>(by);
  }
  void Names(const std::vector<std::string>& names) { hp += static_cast<float>(names.size()); }
  void Props(const wire::Table& t) { hp += static_cast<float>(t.size()); }
  void Move(vec3 p, quat r) { transform().SetPositionAndRotation(p, r); }
  void Vanish() { NetworkService::For(context()).Destroy(&gameObject()); }
  void Spawn(std::string templ) { NetworkService::For(context()).Instantiate(templ, {}, mathf::kIdentity); }
  void Hand(int32_t actor) { gameObject().GetComponent<NetView>()->TransferOwnership(actor); }

  void OnSerializeWrite(StreamWriter& out) override { out << hp << transform().position(); }
  void OnSerializeRead(StreamReader& in) override {
    float h = 0;
    vec3 p{0.0f};
    // Both reads must succeed before either value is applied, so a failed read leaves hp and
    // position as they were.
    if (in.Read(h) && in.Read(p)) hp = h, transform().SetPosition(p);
  }
};
ROOST_COMPONENT_IMPL(FuzzCrate)

void RegisterOnce() {
  // The entry point runs for every input in the same process; the static initializer makes
  // registration happen on the first call only.
  static bool done = [] {
    RegisterNetTypes();
    Types().Add<FuzzCrate>();
    return true;
  }();
  (void)done;
}

}  // namespace
}  // namespace roost::net

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace roost;
  using namespace roost::net;
  using nlohmann::json;
  RegisterOnce();
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetLevel(LogLevel::Off);
  ctx.templates().Register("Crate", json::parse(R"({
    "components": [{"type": "NetView", "ownershipOption": "Request"}, {"type": "FuzzCrate"}, {"type": "NetTransform"}],
    "children": [{"name": "Lid", "components": [{"type": "NetView"}, {"type": "FuzzCrate"}]}]})"));
  ctx.scenes().LoadSceneFromJson("Field", json::parse(R"({"objects": [
    {"name": "Board", "components": [{"type": "NetView", "viewID": 5, "ownershipOption": "Takeover"},
                                     {"type": "FuzzCrate"}]}]})"));
  NetworkService& net = NetworkService::For(ctx);
  net.session().SetOfflineMode(true);
  net.session().CreateRoom("room", {});
  ctx.Step(0.02f);
  net.Instantiate("Crate", {1, 2, 3}, mathf::kIdentity, ToValues(1, "two"));

  size_t at = 0;
  int chunks = 0;
  // A chunk needs its full two-byte header, so a single leftover byte is ignored. The cap of 64
  // chunks bounds the steps one input can cost.
  while (at + 2 <= size && chunks < 64) {
    const unsigned header = data[at] | (data[at + 1] << 8);
    at += 2;
    // Bytes 05 80 give header 0x8005: length 5 on the stream channel. A length past the end is cut
    // to what remains, which keeps the span inside the input, and a length of 0 delivers an empty
    // message.
    const size_t len = std::min<size_t>(header & 0x7FFF, size - at);
    const uint8_t channel = (header & 0x8000) ? wire::kStreamChannel : wire::kReliableChannel;
    net.session().ReceiveRaw(std::span<const uint8_t>(data + at, len), channel);
    at += len;
    ++chunks;
    ctx.Step(0.02f);
  }
  ctx.Step(0.02f);
  ctx.Step(0.2f);
  return 0;
}
