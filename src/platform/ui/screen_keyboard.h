#pragma once
// The on-screen keyboard of touch devices: a text-entry band over the bottom
// of the screen with the text being typed (or its placeholder) and Done and
// Cancel keys. It opens with a text, takes what is typed (the device keyboard
// or a script), and ends Done (Return or the Done key), Canceled (Escape,
// back or the Cancel key) or LostFocus (closed by code). While it is open the
// interface under it takes no touches.

#include <string>

#include "platform/engine/mathf.h"
#include "platform/ui/affine2.h"

namespace roost {

class Input;
struct UiDrawContext;

enum class KeyboardStatus { Visible, Done, Canceled, LostFocus };

class ScreenKeyboard {
 public:
  explicit ScreenKeyboard(Input& input) : input_(input) {}

  // Touch screens have one; desktops type into the fields themselves.
  bool supported() const;
  // False (and nothing opens) when the device has no on-screen keyboard.
  bool Open(std::string text, std::string placeholder = {}, int characterLimit = 0, bool multiline = false,
            bool secure = false);
  // Closes it without an answer (status LostFocus).
  void Close();
  void Submit();
  void Cancel();

  bool visible() const { return status_ == KeyboardStatus::Visible; }
  KeyboardStatus status() const { return status_; }
  bool done() const { return status_ == KeyboardStatus::Done; }
  bool canceled() const { return status_ == KeyboardStatus::Canceled; }
  const std::string& text() const { return text_; }
  // Keeps to the character limit.
  void SetText(std::string text);
  const std::string& placeholder() const { return placeholder_; }
  int characterLimit() const { return limit_; }
  int openCount() const { return opens_; }

  // Frame use: applies this frame's typing; taps on the band's keys.
  void Update();
  // True when the keyboard took the tap (always, while visible).
  bool HandleTap(vec2 screenPoint, vec2 screenSize);
  void Draw(const UiDrawContext& dc, vec2 screenSize) const;
  // Where the band and its keys sit on a screen of this size.
  ScreenRect bandRect(vec2 screen) const;
  ScreenRect doneKeyRect(vec2 screen) const;
  ScreenRect cancelKeyRect(vec2 screen) const;

 private:
  Input& input_;
  KeyboardStatus status_ = KeyboardStatus::LostFocus;
  std::string text_, placeholder_;
  int limit_ = 0;
  bool multiline_ = false;
  bool secure_ = false;
  int opens_ = 0;
};

}  // namespace roost
