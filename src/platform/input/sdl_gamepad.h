#pragma once
// SDL's game controllers behind the Gamepad: StartSdlGamepads opens SDL's
// controller support (with the mapping database SDL ships, and the
// SDL_GAMECONTROLLERCONFIG / SDL_GAMECONTROLLERCONFIG_FILE settings it
// reads), and FeedSdlGamepadEvent turns controller events into gamepad
// events, opening pads as they are plugged in and closing them as they go.

union SDL_Event;

namespace roost {

class Gamepad;

// False when SDL has no controller support here (the game runs without pads).
bool StartSdlGamepads();
// True when the event was a controller's.
bool FeedSdlGamepadEvent(Gamepad& pad, const SDL_Event& event);

}  // namespace roost
