#pragma once
// Translates SDL events into Input. The window back end hands every event it
// pumps to FeedSdlEvent, with its size, before the frame steps. Game code
// never sees SDL: the event type is only declared here.

union SDL_Event;

namespace roost {

class Input;

// Where SDL's coordinates land on the game's screen. SDL reports the mouse in
// window points from the top-left corner and fingers as 0..1 of the window;
// the game wants drawable pixels from the bottom-left corner. A HiDPI window
// has more pixels than points. The window keeps this current: the event
// handler runs before the frame steps, when no context may be current, so
// nothing here reads the context's screen.
struct SdlWindowSize {
  int width = 0, height = 0;            // points, as the mouse is reported
  int pixelWidth = 0, pixelHeight = 0;  // the drawable, as ctx.screen() has it
};

// Returns true when the event was input (keys, text, mouse, fingers, sensors,
// focus loss). One case per SDL event type: a new device is a new case.
bool FeedSdlEvent(Input& input, const SDL_Event& event, const SdlWindowSize& window);

}  // namespace roost
