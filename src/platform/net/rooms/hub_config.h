#pragma once
// The relay's caps and timings. Defaults suit production; tests shrink them.
//
// The size caps are chosen together so that every message the relay builds
// (a room's welcome with all its players and properties, a page of the room
// list) fits the clients' decoder limit `limits.maxMessageBytes`.

#include <cstddef>

#include "platform/net/wire/limits.h"

namespace roost::relay {

struct HubConfig {
  wire::Limits limits;  // message size, string length, items, property count

  // Traffic per client, refilled continuously: messages and bytes.
  double messagesPerSecond = 1000;
  double messageBurst = 2000;
  double bytesPerSecond = 128 * 1024;
  double byteBurst = 256 * 1024;
  // Each malformed, over-limit or over-rate message is a strike; strikes
  // drain at `strikeDrainPerSecond` and a client past `strikesToDisconnect`
  // is turned away.
  double strikesToDisconnect = 50;
  double strikeDrainPerSecond = 5;
  double helloTimeout = 3;        // seconds a connection may stay without greeting
  double roomListInterval = 0.1;  // seconds between room list pushes to the lobby
  double clockStart = 1000;       // the room clock never reads as an unsynchronised zero
  size_t maxViewsPerInstantiate = 32;

  // Names.
  size_t maxRoomNameBytes = 64;
  size_t maxNicknameBytes = 64;
  size_t maxAppVersionBytes = 32;
  // Players of one room, also when a room asks for no limit.
  size_t maxRoomPlayers = 64;

  // Room properties, counted as sent (key and encoded value).
  size_t maxKeyBytes = 64;
  size_t maxPropertyBytes = 2048;      // one key with its value
  size_t maxRoomPropertyBytes = 8192;  // all of a room's properties
  size_t maxLobbyKeys = 16;
  size_t maxListedBytes = 512;  // the lobby-listed properties of one room, as the room list shows them

  // The cache of buffered calls and instantiations a late joiner is sent.
  size_t maxCacheEntriesPerRoom = 2000;
  size_t maxCacheBytesPerRoom = 1024 * 1024;
  size_t maxCacheEntriesPerSender = 500;
  size_t maxCacheBytesPerSender = 256 * 1024;

  // Wrong passwords: each connection and each room has a bucket of tries;
  // an empty bucket refuses the attempt unchecked. A wrong one is a strike
  // weighing `passwordStrike`.
  double passwordTriesPerSecond = 1;
  double passwordTryBurst = 3;
  double roomPasswordTriesPerSecond = 2;
  double roomPasswordTryBurst = 10;
  double passwordStrike = 5;

  // A kicked player is taken out of the room this long after the master's
  // kick, which is when its own client leaves.
  double kickDelay = 1.14;

  // A player whose link dropped without a goodbye stays in its room this
  // long as inactive (actor, objects, buffered calls, place) for its client
  // to rejoin with the join's secret; then it leaves as any player does.
  // 0: it leaves at once.
  double rejoinWindow = 38;
  // Room messages kept for a player until its client acknowledges them (or,
  // inactive, until it rejoins); past it the player can no longer be
  // restored and leaves when its link drops.
  size_t maxBacklogBytes = 3 * 1024 * 1024;
};

}  // namespace roost::relay
