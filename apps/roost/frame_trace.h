#pragma once
// --trace-file: what a player would see, one JSON line each time it changes,
// so a script driving the real window can wait for a screen and check the
// camera turned. A line:
//
//   {"frame":212,"time":3.52,"scene":"MainMenu","screen":"MainMenu",
//    "paused":false,"cursorLocked":false,"player":false,"yaw":12.5,
//    "window":[1280,720],
//    "buttons":[{"name":"SettingsBtn","text":"SETTINGS","x":1104,"y":640},...]}
//
// "screen" is the menu screen shown (its object's name, "" outside the
// menus), "paused" the match's pause panel, "cursorLocked" the pointer held
// for mouse look, "player" whether the local character is in the match,
// "yaw" the main camera's heading in degrees, growing from forward (+z) to
// the right (+x) (null without a camera). The buttons are the ones a click
// at their centre would reach now, with that centre in window points from the
// top-left corner (what X input tools take). "time" is the real time since
// start and does not by itself make a new line.

#include <cstdio>
#include <string>

namespace roost {

class Context;

class FrameTrace {
 public:
  FrameTrace() = default;
  ~FrameTrace();
  FrameTrace(const FrameTrace&) = delete;
  FrameTrace& operator=(const FrameTrace&) = delete;

  // False with a reason when the file cannot be written.
  bool Open(const std::string& path, std::string& error);
  bool open() const { return file_ != nullptr; }
  // After a frame. `pointWidth`/`pointHeight` are the window in points (0:
  // headless, positions in pixels).
  void Record(Context& ctx, long frame, int pointWidth, int pointHeight);

 private:
  std::FILE* file_ = nullptr;
  std::string last_;  // the previous line without its frame and time
};

}  // namespace roost
