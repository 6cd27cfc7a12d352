// The pointer belongs to the viewer only while its window has the keyboard
// focus and is not minimised: then the viewer hides it, holds it at the
// centre and turns by its motion. Any other time it is the user's, for other
// programs.
#pragma once

#include "platform/platform.h"

// What the viewer has done to the pointer, for the window it has now.
struct Pointer_Hold {
  bool held = false;    // mouse look (and walking) are on
  bool fresh = false;   // taken since the last frame: re-centre, do not turn
  int shown_steps = 0;  // ShowCursor(TRUE) calls made when it was let go
};
extern Pointer_Hold pointer_hold;

// Takes or lets go of the pointer as `active` and `focused` now say.
void Follow_Activation();

// Whether the viewer holds the pointer now.
inline bool Holds_Pointer() { return pointer_hold.held; }

// True once after each take: that frame puts the pointer at the centre and
// turns nothing, wherever the pointer happened to be.
bool Take_Fresh_Hold();

// The window is gone: nothing is held, and the cursor's display count is
// back where the window's own hiding left it.
void Forget_Pointer_Hold();
