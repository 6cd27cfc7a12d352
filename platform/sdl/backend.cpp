// The backend's state, and what every part of it uses.
#include <cstdio>

#include "platform/sdl/backend.h"

namespace sdl_backend {

Backend_State& State() {
  // One state for the process, made on the first call and kept until exit.
  static Backend_State state;
  return state;
}

std::vector<HWND> Windows() {
  std::vector<HWND> windows;
  // Builds a new vector of the model's windows' handles on each call, in the model's order.
  for (win32_model::Window* window : win32_model::Model().windows)
    windows.push_back(window->handle);
  return windows;
}

HWND Find_Window_By_Sdl_Id(Uint32 sdl_window_id) {
  // Skips windows whose SDL window is not made yet; null when none matches.
  for (HWND window : Windows())
    if (window->sdl_window &&
        SDL_GetWindowID(window->sdl_window) == sdl_window_id)
      return window;
  return nullptr;
}

void Report_Refusal(const char* win32_call, const char* refused,
                    const char* reason) {
  // A null or empty reason prints as "no reason given".
  std::fprintf(stderr, "quarnel: %s: %s failed: %s\n", win32_call, refused,
               reason && *reason ? reason : "no reason given");
}

}  // namespace sdl_backend
