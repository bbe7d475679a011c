#pragma once
// The relay's caps and timings. Defaults suit production; tests shrink them.

#include <cstddef>

#include "platform/net/wire/limits.h"

namespace roost::relay {

struct HubConfig {
  wire::Limits limits;              // message size, string length, items, property count
  double messagesPerSecond = 1000;  // per client, refilled continuously
  double messageBurst = 2000;
  // Each malformed, over-limit or over-rate message is a strike; strikes
  // drain at `strikeDrainPerSecond` and a client past `strikesToDisconnect`
  // is turned away.
  double strikesToDisconnect = 50;
  double strikeDrainPerSecond = 5;
  double roomListInterval = 0.1;  // seconds between room list pushes to the lobby
  double clockStart = 1000;       // the room clock never reads as an unsynchronised zero
  size_t maxViewsPerInstantiate = 32;
};

}  // namespace roost::relay
