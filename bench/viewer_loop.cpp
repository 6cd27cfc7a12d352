// Loop A: the viewer's frame as WinMain makes it, on the window WinMain asks
// for, from CreateGLWindow through our SDL2 backend. Each frame is a
// PeekMessageA pass that empties the queue, then the main loop's own idle
// pass (Produce_Frame): Keyboard_Input and mouse look while the viewer holds
// the pointer, DrawGLScene and SwapBuffers.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/viewer_frame.h"
#include "app/viewer_window.h"
#include "bench/loop_runner.h"
#include "platform/platform.h"
#include "window/gl_window.h"

namespace {

bench::Phase Phase_Of(Frame_Step step) {
  switch (step) {
    case Frame_Step::kInput:
      return bench::kInput;
    case Frame_Step::kMouseLook:
      return bench::kCursor;
    case Frame_Step::kDraw:
      return bench::kDraw;
    case Frame_Step::kSwap:
      return bench::kSwap;
  }
  return bench::kSwap;  // not reached: every step is named above
}

void Viewer_Frame(bench::Phase_Clock& clock) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  clock.Mark(bench::kPump);
  const bool going_on =
      Produce_Frame([&clock](Frame_Step step) { clock.Mark(Phase_Of(step)); });
  // Nothing here presses Escape, and the scene always draws: a frame that
  // ends the viewer means the loop no longer times what it says it does.
  if (!going_on) {
    std::fprintf(stderr, "viewer loop: the viewer's frame asked to stop\n");
    std::_Exit(EXIT_FAILURE);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program's own start-up does.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "viewer loop: %s\n", SDL_GetError());
    return EXIT_FAILURE;
  }
  ShowCursor(FALSE);  // WinMain hides the cursor for a window
  // What WinMain asks for when the user answers No: the window, not the
  // full screen.
  if (!CreateGLWindow(viewer_window::kTitle, viewer_window::kWidth,
                      viewer_window::kHeight, viewer_window::kBits, false))
    return EXIT_FAILURE;
  const int status = bench::Run_Loop(argc, argv, Viewer_Frame);
  // Tear-down is not measured; the X server frees what is left.
  std::fflush(stdout);
  std::_Exit(status);
}
