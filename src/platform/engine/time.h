#pragma once
// Frame timing of one context. The frame loop advances it; tests step it
// exactly with Context::Step.

#include <cstdint>

namespace roost {

struct Time {
  float deltaTime = 0.0f;          // scaled time of this frame
  float unscaledDeltaTime = 0.0f;  // wall time of this frame
  double time = 0.0;               // scaled time since start
  double unscaledTime = 0.0;       // wall time since start
  double sceneStartTime = 0.0;     // `time` when the current scene loaded
  float fixedDeltaTime = 0.02f;    // the physics step
  float timeScale = 1.0f;
  int maxFixedStepsPerFrame = 8;  // slow frames run at most this many steps
  int64_t frameCount = 0;
  bool inFixedStep = false;

  double timeSinceLevelLoad() const { return time - sceneStartTime; }
};

}  // namespace roost
