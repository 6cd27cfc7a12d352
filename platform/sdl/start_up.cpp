// The program's start-up: brings up SDL's video and the desktop under it,
// and runs WinMain, ending the process with its result.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"

namespace {

// SDL's video drivers that show nothing: with one of them the questions
// would go where nobody sees them, and then no window could be drawn.
bool Shows_Windows(const char* driver) {
  for (const char* headless : {"dummy", "evdev", "offscreen"})
    if (driver && SDL_strcasecmp(driver, headless) == 0) return false;
  return true;
}

int Cannot_Start(const std::string& reason) {
  std::fprintf(stderr,
               "Quarnel cannot start: it needs an X display and could not "
               "open one (is DISPLAY set?).\n%s\n",
               reason.c_str());
  return EXIT_FAILURE;
}

}  // namespace

int main(int, char**) {
  // SDL picks its video driver as it does for any program: X11 where there
  // is an X display (XWayland on Wayland desktops), or the one the user
  // names in SDL_VIDEODRIVER. The desktop follows the driver (desktop.h).
  // Desktops tie a window to its menu entry by its class (the entry's
  // StartupWMClass), whatever the program file is called.
  // SDL's Wayland driver takes the same name for the window's app_id.
  setenv("SDL_VIDEO_X11_WMCLASS", "quarnel", 1);
  sdl_backend::Prepare_Video_Drivers();
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    return Cannot_Start(std::string("SDL says: ") + SDL_GetError());
  if (!Shows_Windows(SDL_GetCurrentVideoDriver())) {
    const std::string reason = std::string("SDL's video driver \"") +
                               SDL_GetCurrentVideoDriver() +
                               "\" (SDL_VIDEODRIVER) shows no windows.";
    SDL_Quit();
    return Cannot_Start(reason);
  }
  // When the program returns or exits, SDL puts the desktop's mode back;
  // when a signal ends it, the backend's handlers or its guardian do.
  std::atexit(SDL_Quit);
  sdl_backend::Handle_Exit_Signals();
  sdl_backend::The_Desktop().Start();

  char no_arguments[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, no_arguments, SW_SHOW);
}
