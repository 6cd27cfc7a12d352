// The desktop on Wayland itself, for SDL's wayland driver: SDL alone, as
// sdl_desktop.h has it, and what Wayland needs beyond that. No program may
// change an output's mode there, so full-screen is SDL's full-screen window,
// which the compositor scales; the pointer is held in SDL's relative mode
// (a pointer lock, where the compositor grants one), and the focus is as
// the compositor gives it.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/sdl_desktop.h"

namespace sdl_backend {
namespace {

constexpr int kExitCompositorGone = 1;

// Before SDL's video starts: SDL 2's handling of libdecor, the library that
// draws window frames where the compositor draws none (weston, GNOME),
// crashes while events are pumped once a window has been made anew, as F1
// does. Without it the window has no frame there; a user who sets the hint
// still has libdecor. Sway and KWin draw frames themselves either way.
void Before_Wayland_Video() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0",
                          SDL_HINT_DEFAULT);
}

// The error of the compositor's connection: SDL loaded libwayland-client,
// and its own symbols are asked of it, so that the build needs no Wayland
// library of its own.
using Display_Error = int (*)(void* display);
Display_Error Find_Display_Error() {
  void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (!library) return nullptr;
  return reinterpret_cast<Display_Error>(
      dlsym(library, "wl_display_get_error"));
}

// The compositor's connection, as SDL has it for this window.
void* Display_Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_WAYLAND)
    return nullptr;
  return info.info.wl.display;
}

class Wayland_Desktop : public Sdl_Desktop {
 public:
  void Start() override { display_error_ = Find_Display_Error(); }

  // SDL takes a compositor gone for the user quitting: the program would
  // end with 0, as if told to. It ends at once instead, saying why, with
  // the code an X server gone gives.
  void Events_Pumped() override {
    const auto windows = Windows();
    if (!display_error_ || windows.empty()) return;
    void* display = Display_Of(windows.back()->sdl_window);
    if (!display || display_error_(display) == 0) return;
    std::fprintf(stderr,
                 "Quarnel: the Wayland compositor has gone away (its "
                 "connection failed); ending.\n");
    std::fflush(stderr);
    _exit(kExitCompositorGone);
  }

 private:
  Display_Error display_error_ = nullptr;
};

std::unique_ptr<Desktop> Make_Wayland_Desktop() {
  return std::make_unique<Wayland_Desktop>();
}

const Desktop_Registration registration{"wayland", &Make_Wayland_Desktop,
                                        &Before_Wayland_Video};

}  // namespace
}  // namespace sdl_backend
