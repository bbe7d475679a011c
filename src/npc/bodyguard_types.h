#pragma once
// Registers the bodyguard types (the follower and the match panel).

namespace roost {
void RegisterBodyguardTypes();
}
