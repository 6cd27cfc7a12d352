// The virtual-key side of the key table: the codes Windows gives keys, and
// how a key press becomes one, whatever the platform calls the key.
#pragma once

#include "platform/platform.h"

namespace win32_model {

// Bits of a key message's long parameter: the key was down already (a
// repeat), and it is going up.
constexpr LPARAM kKeyWasDown = 1 << 30;
constexpr LPARAM kKeyReleasing = static_cast<LPARAM>(0x80000000u);

// Codes of keys that platform.h does not name, as Windows numbers them.
constexpr int kBackspace = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10,
              kControl = 0x11, kAlt = 0x12, kSpace = 0x20;

constexpr bool Is_Letter(int virtual_key) {
  return virtual_key >= 'A' && virtual_key <= 'Z';
}

// The code of a key press, from the code of the key whose US symbol it
// typed (0 when it typed none of them), the code of the key at its place on
// a US keyboard (0 for a place that gives no key of its own), and whether
// the active layout types Latin letters on its letter keys. 0 for a key not
// passed on.
int Virtual_Key_Of(int typed, int at_place, bool layout_types_latin);

}  // namespace win32_model
