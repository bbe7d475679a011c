/*
 * Maps channel and shape names to indices by exact match, and evaluates a track's curve from a
 * shape index instead of the name.
 */
#include "platform/anim/anim_clip.h"

#include <cmath>

#include "platform/engine/mathf.h"

namespace roost {

int AnimChannelIndex(const std::string& name) {
  // The order must follow AnimChannel, since the position found is the channel's index.
  static const char* const kNames[] = {"rotX", "rotY", "rotZ", "posX", "posY", "posZ"};
  for (int i = 0; i < static_cast<int>(AnimChannel::Count); ++i)
    if (name == kNames[i]) return i;
  return -1;
}

int AnimShapeIndex(const std::string& name) {
  if (name == "sine") return 0;
  if (name == "ramp") return 1;
  if (name == "pulse") return 2;
  return -1;
}

// An unknown shape, -1, is evaluated as a sine through the default case.
float EvaluateTrack(const AnimTrack& t, int shape, float u) {
  switch (shape) {
    case 1: return t.base + t.amplitude * u;
    case 2: return t.base + t.amplitude * std::sin(mathf::kPi * u);
    default: return t.base + t.amplitude * std::sin(2.0f * mathf::kPi * (t.cycles * u + t.phase));
  }
}

}  // namespace roost
