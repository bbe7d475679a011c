#pragma once
// A back end that takes part in the frame loop of a context: physics, the
// multiplayer service, input, rendering, audio. Systems run in priority order
// (lower first) at each of these points.

namespace roost {

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Before anything else in a frame: deliver network messages, read input.
  virtual void OnFrameStart() {}
  // After the components' fixed steps (the physics simulation).
  virtual void OnFixedStep(float /*dt*/) {}
  // After every late update: draw, play sounds, send network messages.
  virtual void OnFrameEnd() {}
  // A scene finished loading.
  virtual void OnSceneLoaded() {}
  int priority = 0;
};

}  // namespace roost
