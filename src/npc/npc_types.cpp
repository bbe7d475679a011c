/*
 * Adds the component types of the NPC module to the shared registry that Types() returns, in a
 * single call.
 */
#include "npc/npc_types.h"

#include "npc/creative_mode_only.h"
#include "npc/npc_state_sync.h"
#include "npc/simple_wander_npc.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterNpcTypes() {
  auto& t = Types();
  t.Add<SimpleWanderNpcRigidbody>();
  t.Add<NpcStateSync>();
  t.Add<SimpleWanderNpc>();
  t.Add<CreativeModeOnly>();
}

}  // namespace roost
