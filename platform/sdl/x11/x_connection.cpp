// The backend's own X connection, and what the X server says of the keyboard.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>

#include "platform/sdl/x11/x11.h"

namespace {

// The X keycode of the key XKB names so, or 0. Keys are found by their
// place, not by what they type: a Russian layout types no Latin w anywhere,
// yet the key where a US keyboard has W is still there.
KeyCode Keycode_Named(Display* display, const char* xkb_name) {
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  if (!keyboard) return 0;
  KeyCode found = 0;
  if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success &&
      keyboard->names && keyboard->names->keys) {
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code;
         ++code) {
      if (std::strncmp(keyboard->names->keys[code].name, xkb_name,
                       XkbKeyNameLength) == 0) {
        found = static_cast<KeyCode>(code);
        break;
      }
    }
  }
  XkbFreeKeyboard(keyboard, 0, True);
  return found;
}

}  // namespace

namespace sdl_backend {

Display* X_Connection() {
  static Display* display = [] {
    Display* opened = XOpenDisplay(nullptr);
    if (!opened)
      Report_Refusal("GetCursorPos, SetCursorPos, GetKeyState", "XOpenDisplay",
                     XDisplayName(nullptr));
    return opened;
  }();
  return display;
}

bool Key_Is_Down_On_Server(SDL_Scancode place) {
  Display* display = X_Connection();
  const Key_Row* row = Row_At(place);
  if (!display || !row) return false;
  const KeyCode keycode = Keycode_Named(display, row->xkb_name);
  if (!keycode) return false;
  char keymap[32];
  XQueryKeymap(display, keymap);
  return keymap[keycode / 8] & (1 << (keycode % 8));
}

}  // namespace sdl_backend
