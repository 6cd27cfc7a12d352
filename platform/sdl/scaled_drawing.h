// A window shown larger than the program sees it, at the desktop's scale,
// is drawn at the program's own size into a framebuffer of its own, and
// stretched over the window at each swap, as Windows stretches a program
// that knows nothing of DPI. The program's GL calls (its viewport, its
// projection) stay as they are.
#pragma once

#include "platform/sdl/backend.h"

namespace sdl_backend {

// With the context current for the window: where the window is scaled, has
// the program draw into the context's framebuffer at the window's size in
// the program's pixels (as its WM_SIZE told), made or remade to it;
// elsewhere into the window.
// False where the GL cannot give such a framebuffer.
bool Draw_At_Program_Size(HGLRC context, HWND window);
// Before the swap, with the context current: stretches what the program
// drew over the whole window, and has it draw into the framebuffer again.
void Stretch_Over_Window(HGLRC context, HWND window);

}  // namespace sdl_backend
