#pragma once
// Translates SDL events into Input. The window back end hands every event it
// pumps to FeedSdlEvent before the frame steps. Game code never sees SDL: the
// event type is only declared here.

union SDL_Event;

namespace roost {

class Input;

// Returns true when the event was input (keys, text, mouse, fingers, sensors,
// focus loss). `screenHeight` turns SDL's top-left origin into ours; pass the
// window's height in the same pixels as the mouse coordinates.
bool FeedSdlEvent(Input& input, const SDL_Event& event, int screenWidth, int screenHeight);
// The same, reading the size from the input's context screen.
bool FeedSdlEvent(Input& input, const SDL_Event& event);

}  // namespace roost
