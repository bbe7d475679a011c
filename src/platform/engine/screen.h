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
};

}  // namespace roost
