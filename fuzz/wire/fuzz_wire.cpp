// Feeds arbitrary bytes to the wire decoder and to a relay hub with two
// clients in one room, so that every handler runs on garbage too.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/net/rooms/hub.h"
#include "platform/net/wire/message.h"
#include "relay/directory_fleet.h"

namespace {

struct NullOutbox : roost::relay::Outbox {
  void Send(std::span<const roost::relay::ClientId>, uint8_t channel, std::span<const uint8_t> bytes,
            std::vector<roost::relay::ClientId>&) override {
    // What the hub builds must always decode; streams go on as their owner
    // wrote them (only their header is read) and their receivers check them.
    if (channel == roost::wire::kStreamChannel) {
      if (bytes.size() < roost::wire::kStreamHeaderBytes) __builtin_trap();
    } else if (!roost::wire::Decode(bytes).ok()) {
      __builtin_trap();
    }
  }
  void Disconnect(roost::relay::ClientId, roost::wire::DisconnectCause) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace roost;
  std::span<const uint8_t> input(data, size);
  wire::DecodeResult r = wire::Decode(input);
  if (r.ok()) {
    // A decoded message encodes to a form that decodes to itself (tables
    // come back with their keys sorted, so the first bytes may differ).
    std::vector<uint8_t> again = wire::Encode(r.message);
    wire::DecodeResult twice = wire::Decode(again);
    if (!twice.ok() || wire::Encode(twice.message) != again) __builtin_trap();
  }

  NullOutbox out;
  double now = 0;
  relay::Hub hub({}, out, [&] { return now; });
  auto send = [&](relay::ClientId id, const wire::Message& m) {
    std::vector<uint8_t> b = wire::Encode(m);
    hub.OnReceive(id, wire::kReliableChannel, b);
  };
  for (relay::ClientId id : {1u, 2u}) {
    hub.OnConnect(id);
    send(id, wire::Hello{"v", "p"});
  }
  send(1, wire::CreateRoom{"r", 4, true, true, {}, {}, ""});
  send(2, wire::JoinRoom{"r", ""});
  send(1, wire::Instantiate{0, "t", {}, {}, {1001}, {}, false, wire::OwnershipOption::Request, 0});
  // The input split in up to four messages from the second client.
  size_t at = 0;
  for (int i = 0; i < 4 && at < size; ++i) {
    uint8_t header = data[at++];
    size_t len = std::min<size_t>(header & 0x7F, size - at);
    uint8_t channel = (header & 0x80) ? wire::kStreamChannel : wire::kReliableChannel;
    hub.OnReceive(2, channel, input.subspan(at, len));
    at += len;
    now += 0.01;
  }
  hub.OnReceive(1, wire::kReliableChannel, input);
  hub.Tick();
  // The second client's link drops: a newcomer tries to take its place with
  // whatever the input holds, then the window passes.
  hub.OnDisconnect(2, false);
  hub.OnConnect(3);
  send(3, wire::Hello{"v", "q"});
  send(3, wire::RejoinRoom{"r", 2, "not the secret", 0});
  hub.OnReceive(3, wire::kReliableChannel, input);
  now += 100;
  hub.Tick();
  hub.OnDisconnect(3);
  hub.OnDisconnect(1);

  // Two hubs of one fleet: the input as requests of a lobby client of one
  // while the rooms live on the other.
  relay::InProcessDirectory directory;
  relay::DirectoryFleet fleetA(directory, "127.0.0.1", 1), fleetB(directory, "127.0.0.1", 2);
  relay::Hub a({}, out, [&] { return now; }), b({}, out, [&] { return now; });
  a.SetFleet(&fleetA);
  b.SetFleet(&fleetB);
  for (relay::Hub* h : {&a, &b}) {
    h->OnConnect(1);
    std::vector<uint8_t> hello = wire::Encode(wire::Hello{"v", "p"});
    h->OnReceive(1, wire::kReliableChannel, hello);
  }
  std::vector<uint8_t> create = wire::Encode(wire::CreateRoom{"r", 4, true, true, {}, {}, ""});
  b.OnReceive(1, wire::kReliableChannel, create);
  at = 0;
  for (int i = 0; i < 4 && at < size; ++i) {
    const size_t want = data[at++] & 0x7F;
    size_t len = std::min<size_t>(want, size - at);
    a.OnReceive(1, wire::kReliableChannel, input.subspan(at, len));
    at += len;
  }
  a.OnReceive(1, wire::kReliableChannel, input);
  a.Tick();
  b.Tick();
  return 0;
}
