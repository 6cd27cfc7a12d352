// The display mode, and full-screen windows' hold on the screen.
#include <algorithm>
#include <optional>

#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"

namespace {

constexpr LONG kChangeFailed = -1;  // DISP_CHANGE_FAILED

// Only the display's own modes will do, matched exactly on size: SDL's
// "closest" mode would turn a refused mode into a silently different one.
// The colour depth is matched where the display offers it; otherwise its own
// depth is taken, since X cannot change depth while running and Windows, too,
// emulates low colour on a deeper desktop.
std::optional<SDL_DisplayMode> Find_Mode(int display, const DEVMODEA& wanted,
                                         bool match_depth) {
  const int count = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
    if ((wanted.dmFields & DM_PELSWIDTH) &&
        static_cast<DWORD>(mode.w) != wanted.dmPelsWidth)
      continue;
    if ((wanted.dmFields & DM_PELSHEIGHT) &&
        static_cast<DWORD>(mode.h) != wanted.dmPelsHeight)
      continue;
    const DWORD bits = SDL_BITSPERPIXEL(mode.format);
    if (match_depth && (wanted.dmFields & DM_BITSPERPEL) && bits != 0 &&
        bits != wanted.dmBitsPerPel)
      continue;
    return mode;
  }
  return std::nullopt;
}

// As on Windows, the mode is the primary monitor's; the others keep theirs.
std::optional<SDL_DisplayMode> Find_Display_Mode(const DEVMODEA& wanted) {
  const int primary = sdl_backend::The_Desktop().Primary_Display_Index();
  if (auto exact = Find_Mode(primary, wanted, /*match_depth=*/true))
    return exact;
  return Find_Mode(primary, wanted, /*match_depth=*/false);
}

void Leave_Fullscreen() {
  for (HWND window : sdl_backend::Windows())
    if ((SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_FULLSCREEN) &&
        SDL_SetWindowFullscreen(window->sdl_window, 0) != 0)
      sdl_backend::Report_Refusal("ChangeDisplaySettingsA",
                                  "SDL_SetWindowFullscreen", SDL_GetError());
}

}  // namespace

namespace sdl_backend {

void Follow_Fullscreen_Focus(HWND window) {
  Backend_State& state = State();
  if (!window->fullscreen || !state.fullscreen_mode ||
      The_Desktop().Mode_Comes_With_Fullscreen_Window())
    return;
  if (window->activation.focused && !state.holds_screen) {
    state.holds_screen = The_Desktop().Take_Screen_At(state.fullscreen_mode->w,
                                                      state.fullscreen_mode->h);
  } else if (!window->activation.focused && state.holds_screen) {
    // Switched away from, the full-screen window steps aside and the desktop
    // gets its own mode back, until the window has the focus again.
    if (!window->activation.minimised) SDL_MinimizeWindow(window->sdl_window);
    The_Desktop().Let_Go_Of_Screen();
    state.holds_screen = false;
  }
}

const SDL_DisplayMode* Fullscreen_Mode() {
  const std::optional<SDL_DisplayMode>& mode = State().fullscreen_mode;
  return mode ? &*mode : nullptr;
}

}  // namespace sdl_backend

LONG WINAPI ChangeDisplaySettingsA(DEVMODEA* lpDevMode, DWORD) {
  sdl_backend::Backend_State& state = sdl_backend::State();
  if (!lpDevMode) {
    state.fullscreen_mode.reset();
    // Where the mode came with SDL's full-screen window (XWayland scales
    // that window alone), SDL leaving full-screen ends it. Elsewhere the
    // desktop puts its own mode back, unless another viewer holds the
    // screen.
    sdl_backend::Desktop& desktop = sdl_backend::The_Desktop();
    if (desktop.Mode_Comes_With_Fullscreen_Window()) Leave_Fullscreen();
    if (state.holds_screen) desktop.Let_Go_Of_Screen();
    state.holds_screen = false;
    return DISP_CHANGE_SUCCESSFUL;
  }
  const std::optional<SDL_DisplayMode> mode = Find_Display_Mode(*lpDevMode);
  if (!mode) return DISP_CHANGE_BADMODE;
  // Where the mode comes with SDL's full-screen window (XWayland emulates
  // it for that window alone), it is only kept here. Elsewhere the mode changes
  // now, as on Windows, and full-screen windows cover the primary monitor
  // at it; SDL never changes a mode there, since it would give back the
  // mode it saw at its start rather than the user's own.
  sdl_backend::Desktop& desktop = sdl_backend::The_Desktop();
  if (!desktop.Mode_Comes_With_Fullscreen_Window()) {
    if (!desktop.Take_Screen_At(mode->w, mode->h)) return kChangeFailed;
    state.holds_screen = true;
  }
  state.fullscreen_mode = mode;
  return DISP_CHANGE_SUCCESSFUL;
}
