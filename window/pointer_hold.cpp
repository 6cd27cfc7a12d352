#include "window/pointer_hold.h"

#include "window/window_procedure.h"

namespace {

void Take_Pointer() {
  pointer_hold.held = true;
  pointer_hold.fresh = true;
  for (; pointer_hold.shown_steps > 0; --pointer_hold.shown_steps)
    ShowCursor(FALSE);
}

// The cursor shows wherever the user takes it, over the viewer's window too:
// however often the viewer hid it, it shows once the count is back at zero.
void Let_Go_Of_Pointer() {
  pointer_hold.held = false;
  pointer_hold.fresh = false;
  do {
    ++pointer_hold.shown_steps;
  } while (ShowCursor(TRUE) < 0);
}

}  // namespace

void Follow_Activation() {
  const bool should_hold = focused && active;
  if (should_hold && !pointer_hold.held) Take_Pointer();
  if (!should_hold && pointer_hold.held) Let_Go_Of_Pointer();
}

bool Take_Fresh_Hold() {
  const bool fresh = pointer_hold.fresh;
  pointer_hold.fresh = false;
  return fresh;
}

void Forget_Pointer_Hold() {
  for (; pointer_hold.shown_steps > 0; --pointer_hold.shown_steps)
    ShowCursor(FALSE);
  pointer_hold = Pointer_Hold();
  focused = FALSE;
}
