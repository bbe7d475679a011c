#pragma once
// Where to point a throw so that it lands on the aim point: the low arc of a
// body launched at a fixed speed under gravity. A point beyond the throw's
// reach gets the farthest throw toward it (45 degrees up), so a grenade
// lobbed at the horizon lands as far as the arm can send it, never past.

#include "platform/engine/mathf.h"

namespace roost {

// Unit direction from `from` at which a body thrown at `speed` under
// `gravity` (positive, downward) meets `to`. `fallback` (a forward) is used
// when the target is straight above or below.
vec3 ThrowDirection(const vec3& from, const vec3& to, float speed, float gravity, const vec3& fallback);

}  // namespace roost
