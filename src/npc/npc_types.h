/*
 * Declares the single call that registers the NPC component types.
 */
#pragma once

namespace roost {
void RegisterNpcTypes();
}
