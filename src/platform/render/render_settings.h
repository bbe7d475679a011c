#pragma once
// Scene-wide look: ambient light, fog and shadow reach. Each scene may set
// them in the "render" block of its "settings"; a scene without one gets the
// defaults back.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/mathf.h"

namespace roost {

enum class FogMode { Linear = 0, Exponential = 1, ExponentialSquared = 2 };

struct RenderSettings {
  Color ambientLight{0.46f, 0.48f, 0.54f, 1.0f};
  bool fog = false;
  Color fogColor{0.72f, 0.80f, 0.88f, 1.0f};
  FogMode fogMode = FogMode::Linear;
  float fogStart = 30.0f;
  float fogEnd = 180.0f;
  float fogDensity = 0.01f;
  // Shadows reach this far from the camera; beyond, everything is lit.
  float shadowDistance = 45.0f;
  // Number of light bands of the cartoon shading (0: smooth).
  int toonBands = 3;

  // Reads { "ambient": colour, "fog": bool, "fogColor", "fogMode"
  // ("Linear" | "Exponential" | "ExponentialSquared"), "fogStart", "fogEnd",
  // "fogDensity", "shadowDistance", "toonBands" }; unknown keys or wrong types
  // are an error naming the key, and leave the settings unchanged.
  bool Read(const nlohmann::json& j, std::string& error);
};

}  // namespace roost
