#include "platform/win32_model/virtual_keys.h"

namespace win32_model {

// As Windows does: a key is known by what it types, so a Latin layout's
// letter keys give the letters printed on them wherever they sit (AZERTY's
// W is where a US keyboard has Z). A layout of another script types no
// Latin letter, and there each letter key gives the letter of its place on
// a US keyboard, so that W, A, S and D sit where they always do.
int Virtual_Key_Of(int typed, int at_place, bool layout_types_latin) {
  if (typed) return typed;
  if (Is_Letter(at_place) && !layout_types_latin) return at_place;
  return 0;
}

}  // namespace win32_model
