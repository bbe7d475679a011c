#pragma once
// Where to point a throw so that it lands on the aim point: the low arc of a
// body launched at a fixed speed under gravity, or a lob at the speed needed. A point beyond the throw's
// reach gets the farthest throw toward it (45 degrees up), so a grenade
// lobbed at the horizon lands as far as the arm can send it, never past.

#include "platform/engine/mathf.h"

namespace roost {

// Unit direction from `from` at which a body thrown at `speed` under
// `gravity` (positive, downward) meets `to`. `fallback` (a forward) is used
// when the target is straight above or below.
vec3 ThrowDirection(const vec3& from, const vec3& to, float speed, float gravity, const vec3& fallback);

// A lob by hand: up at 40 degrees as fast as needed to come down on `to`,
// so it lands softly and stays near; when that would take more than
// `maxSpeed` (or the point is too high for the lob), thrown at `maxSpeed`
// as ThrowDirection aims it. The direction is scaled by the speed.
vec3 LobVelocity(const vec3& from, const vec3& to, float maxSpeed, float gravity, const vec3& fallback);

}  // namespace roost
