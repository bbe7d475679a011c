#pragma once
// Procedural clips: our characters are built from primitives, so a clip is a
// set of tracks, each moving one channel of one bone by a simple curve over
// the clip's duration (legs swing, the body bobs, wings flap, an attack
// raises the arm). Clips are authored in templates as plain records.

#include <string>
#include <vector>

#include "platform/engine/record_codec.h"

namespace roost {

// The curve of a track over one pass of its clip (u runs 0..1):
//   sine:  base + amplitude * sin(2 pi (cycles u + phase))
//   ramp:  base + amplitude * u        (a raise that holds at its end)
//   pulse: base + amplitude * sin(pi u) (out and back once)
struct AnimTrack {
  std::string bone;              // path below the animator's object ("Rig/Body/LegL")
  std::string channel = "rotX";  // rotX rotY rotZ (degrees) or posX posY posZ (units)
  std::string shape = "sine";
  float base = 0.0f;
  float amplitude = 0.0f;
  float cycles = 1.0f;
  float phase = 0.0f;
  static void Describe(RecordBuilder<AnimTrack>& r) {
    r.Field("bone", &AnimTrack::bone)
        .Field("channel", &AnimTrack::channel)
        .Field("shape", &AnimTrack::shape)
        .Field("base", &AnimTrack::base)
        .Field("amplitude", &AnimTrack::amplitude)
        .Field("cycles", &AnimTrack::cycles)
        .Field("phase", &AnimTrack::phase);
  }
};

struct AnimClip {
  std::string name;
  float duration = 1.0f;  // seconds
  bool loop = true;
  std::vector<AnimTrack> tracks;
  static void Describe(RecordBuilder<AnimClip>& r) {
    r.Field("name", &AnimClip::name)
        .Field("duration", &AnimClip::duration)
        .Field("loop", &AnimClip::loop)
        .Field("tracks", &AnimClip::tracks);
  }
};

// The six channels a track can move, in the order poses store them.
enum class AnimChannel : int { RotX, RotY, RotZ, PosX, PosY, PosZ, Count };
// -1 for a name that is no channel.
int AnimChannelIndex(const std::string& name);
// The value of a track at clip fraction u (0..1).
float EvaluateTrack(const AnimTrack& t, int shape, float u);
// 0 sine, 1 ramp, 2 pulse; -1 unknown.
int AnimShapeIndex(const std::string& name);

}  // namespace roost
