/*
 * Looks up the X keycode whose XKB key name matches the given name, on a connection opened and
 * closed in each call, returning 0 when no display opens or no key matches.
 */
#include "tests/backend/xkb_key_names.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>

namespace backend_test {

int Keycode_Named(const char* name) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  int found = 0;
  XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
  // Names are compared over XkbKeyNameLength characters only; if several codes match, the highest
  // wins.
  if (keyboard && XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success)
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code;
         ++code)
      if (std::strncmp(keyboard->names->keys[code].name, name,
                       XkbKeyNameLength) == 0)
        found = code;
  if (keyboard) XkbFreeKeyboard(keyboard, 0, True);
  XCloseDisplay(display);
  return found;
}

}  // namespace backend_test
