/*
 * Keeps one score keeper pointer per engine context, which Current hands out.
 */
#include "match/flag_score_keeper.h"

#include "platform/engine/context.h"

namespace roost {

namespace {
struct FlagScoreKeeperSlot {
  FlagScoreKeeper* keeper = nullptr;
};
FlagScoreKeeperSlot& Slot() { return Context::Current().Get<FlagScoreKeeperSlot>(); }
}  // namespace

FlagScoreKeeper* FlagScoreKeeper::Current() { return Slot().keeper; }

void FlagScoreKeeper::Register(FlagScoreKeeper* keeper) { Slot().keeper = keeper; }

void FlagScoreKeeper::Unregister(FlagScoreKeeper* keeper) {
  // A keeper replaced by a later Register must not clear its successor when it unregisters.
  if (Slot().keeper == keeper) Slot().keeper = nullptr;
}

}  // namespace roost
