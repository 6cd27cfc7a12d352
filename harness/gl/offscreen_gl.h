// A real Mesa GL context: a hidden 640 x 480 SDL window with what the
// viewer asks for (double-buffered RGBA, 16-bit depth), on a private Xvfb,
// or with no X display at all (SDL's offscreen driver, over EGL), as on a
// Wayland desktop without XWayland.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "harness/x_servers/xvfb_server.h"

namespace harness {

enum class Offscreen_Display { kXvfb, kNone };

class Offscreen_GL {
 public:
  explicit Offscreen_GL(Offscreen_Display display = Offscreen_Display::kXvfb);
  // Closes GLUT's own X connection, if it made one, then stops the server. The
  // SDL window and context are left for the process's end: tearing them down
  // unloads Mesa's driver, and the leak checker could then no longer tell what
  // the driver keeps for the whole process from a leak.
  ~Offscreen_GL();

  // Empty when the context is ready and current; else what went wrong.
  std::string Make_Current() const;
  void Swap() const { SDL_GL_SwapWindow(window_); }

 private:
  std::unique_ptr<Xvfb_Server> server_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

}  // namespace harness
