#pragma once
// The size of the game's drawing surface in pixels. The window back end keeps
// it current; headless runs keep whatever size they were given.

namespace roost {

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi = 96.0f;
  bool fullScreen = false;
  // Asked for by the game while the mouse steers the view: the window hides
  // the pointer and reports only its movement, and the mouse stops standing
  // in for a finger.
  bool cursorLocked = false;
  // Asked for by the game (the settings): 1 full screen, 0 a window; the
  // window back end takes it on its next frame and sets it back to -1.
  int fullScreenRequest = -1;
};

}  // namespace roost
