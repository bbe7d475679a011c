/*
 * Keeps the registered directory as a plain pointer in a slot of the current Context, without
 * owning it.
 */
#include "match/player_directory.h"

#include "platform/engine/context.h"

namespace roost {

namespace {
struct PlayerDirectorySlot {
  PlayerDirectory* directory = nullptr;
};
PlayerDirectorySlot& Slot() { return Context::Current().Get<PlayerDirectorySlot>(); }
}  // namespace

PlayerDirectory* PlayerDirectory::Current() { return Slot().directory; }

void PlayerDirectory::Register(PlayerDirectory* directory) { Slot().directory = directory; }

void PlayerDirectory::Unregister(PlayerDirectory* directory) {
  // A directory that was already replaced must not clear its successor's registration.
  if (Slot().directory == directory) Slot().directory = nullptr;
}

}  // namespace roost
