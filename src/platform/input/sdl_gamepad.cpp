/*
 * Translates SDL game controller events into calls on Gamepad, which queues them for the next
 * frame. Controllers are opened as SDL reports them and kept per context in SdlOpenPads, keyed by
 * the instance id that later events carry; the same id is the pad number given to Gamepad.
 * FeedSdlGamepadEvent returns true for events it has dealt with and false for those other readers
 * should still get.
 */
#include "platform/input/sdl_gamepad.h"

#include <map>

#include <SDL.h>

#include "platform/engine/context.h"
#include "platform/input/gamepad.h"

namespace roost {

namespace {

// Count stands for a button with no place in the standard layout. The caller must test for it,
// since Gamepad's Index turns out-of-range values into South.
PadButton FromSdlButton(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::Count;
  }
}

}  // namespace

// The controllers this game has open, by SDL's instance id; closed with the
// context.
struct SdlOpenPads {
  // Owns the handles: one open per id, closed on removal or by the destructor, which must run
  // while SDL's controller subsystem is still up.
  std::map<SDL_JoystickID, SDL_GameController*> open;
  ~SdlOpenPads() {
    for (auto& [id, c] : open) SDL_GameControllerClose(c);
  }
};

bool StartSdlGamepads() {
  // Starting twice would raise SDL's count for the subsystem, so one that already runs is left as
  // it is.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return true;
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

bool FeedSdlGamepadEvent(Gamepad& pad, const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);  // a device index here
      // The event counts as dealt with even when the device can't be opened; no pad is connected
      // then.
      if (!c) return true;
      // The device index can shift as controllers come and go, while the instance id stays with
      // this one until it is unplugged.
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      auto& open = pad.context().Get<SdlOpenPads>().open;
      if (open.count(id)) {
        SDL_GameControllerClose(c);  // SDL counts opens: keep one
        return true;
      }
      open[id] = c;
      pad.Connect(id);
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto& open = pad.context().Get<SdlOpenPads>().open;
      if (auto it = open.find(e.cdevice.which); it != open.end()) {  // an instance id here
        SDL_GameControllerClose(it->second);
        // Erased along with the close, so the destructor doesn't close the handle a second time.
        open.erase(it);
      }
      pad.Disconnect(e.cdevice.which);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's range is lopsided, -32768 to 32767, so each side has its own divisor and both ends
      // reach exactly -1 and 1. Triggers run from 0 to 32767 and come out as 0 to 1. The value
      // goes on raw, without a dead zone.
      float v = e.caxis.value >= 0 ? e.caxis.value / 32767.0f : e.caxis.value / 32768.0f;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: pad.SetAxis(e.caxis.which, PadAxis::LeftX, v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: pad.SetAxis(e.caxis.which, PadAxis::LeftY, -v); break;  // SDL's y runs down
        case SDL_CONTROLLER_AXIS_RIGHTX: pad.SetAxis(e.caxis.which, PadAxis::RightX, v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: pad.SetAxis(e.caxis.which, PadAxis::RightY, -v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.SetAxis(e.caxis.which, PadAxis::LeftTrigger, v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.SetAxis(e.caxis.which, PadAxis::RightTrigger, v); break;
        default: break;
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton b = FromSdlButton(e.cbutton.button);
      // Buttons outside the layout are swallowed here rather than passed on.
      if (b == PadButton::Count) return true;
      if (e.type == SDL_CONTROLLERBUTTONDOWN)
        pad.PressButton(e.cbutton.which, b);
      else
        pad.ReleaseButton(e.cbutton.which, b);
      return true;
    }
    case SDL_WINDOWEVENT:
      // Releases may not arrive while the window is out of focus, so a held button could otherwise
      // stick.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) pad.ReleaseAll();
      return false;  // the keys and mouse want it too
    default: return false;
  }
}

}  // namespace roost
