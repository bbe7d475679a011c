#pragma once
// The sandbox's sounds: placing, picking up, throwing and breaking objects,
// all made by the game's own synthesiser from their names.

#include <string_view>

#include "platform/engine/mathf.h"

namespace roost {

class Context;

struct SandboxSounds {
  static constexpr std::string_view kPlace = "step";
  static constexpr std::string_view kPick = "pickup";
  static constexpr std::string_view kThrow = "whoosh";
  static constexpr std::string_view kBreak = "hit";
  static void Play(Context& ctx, std::string_view clip, const vec3& at);
};

}  // namespace roost
