#pragma once
// Where the hub's messages go: the ENet relay in production, a loopback queue
// in the client's offline mode and in unit tests.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/net/wire/message.h"

namespace roost::relay {

using ClientId = uint32_t;

class Outbox {
 public:
  virtual ~Outbox() = default;
  // Queues `bytes` for every client of `to`; the clients it could not queue
  // them for (gone, or too far behind) are appended to `failed`.
  virtual void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes,
                    std::vector<ClientId>& failed) = 0;
  virtual void Disconnect(ClientId client, wire::DisconnectCause cause) = 0;
};

}  // namespace roost::relay
