// SDL's events, translated one at a time into the model's messages as the
// program asks for them.
#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"
#include "platform/win32_model/virtual_keys.h"

namespace {

using sdl_backend::kKeyTableSize;
using sdl_backend::State;
using win32_model::kKeyReleasing;
using win32_model::kKeyWasDown;

void Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  win32_model::Post_Message(window, message, wParam, lParam, SDL_GetTicks());
}

// The model's activation change for SDL's window event, if it makes one.
std::optional<WPARAM> Activation_Change(HWND window, Uint8 sdl_event) {
  using win32_model::Activation_Event;
  Activation_Event event;
  switch (sdl_event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      event = Activation_Event::kFocusGained;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      event = Activation_Event::kFocusLost;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      event = Activation_Event::kMinimised;
      break;
    case SDL_WINDOWEVENT_RESTORED:
      event = Activation_Event::kRestored;
      break;
    default:
      return std::nullopt;
  }
  return win32_model::Activation_Change(window, event);
}

LPARAM Scan_Bits(SDL_Scancode place) { return (place & 0xff) << 16; }

void Queue_Release(HWND window, int code, SDL_Scancode place) {
  State().down[code] = false;
  Queue(window, WM_KEYUP, code,
        1 | Scan_Bits(place) | kKeyWasDown | kKeyReleasing);
}

void Forget_Withheld_Release(int code) {
  sdl_backend::Backend_State& state = State();
  if (!state.withheld[code].pending) return;
  state.withheld[code].pending = false;
  --state.withheld_count;
}

// Bit 30 of a key-down comes from the backend's own record of the keys, not
// SDL's repeat flag: when its window loses the keyboard (a window made anew,
// a message box), SDL releases every key it holds, though the user has not
// let go; and the real release, if it comes while no window of ours has the
// keyboard, SDL never reports. So a release that SDL reports while the X
// server has the key down is withheld: the key stays down until the server
// has it up, or until SDL reports it again.
void Translate_Key(const SDL_KeyboardEvent& key) {
  const SDL_Scancode place = key.keysym.scancode;
  const int code = sdl_backend::Virtual_Key(place, key.keysym.sym);
  if (!code) return;
  sdl_backend::Backend_State& state = State();
  const HWND window = sdl_backend::Find_Window_By_Sdl_Id(key.windowID);
  Forget_Withheld_Release(code);
  if (key.type == SDL_KEYDOWN) {
    const LPARAM was_down = state.down[code] ? kKeyWasDown : 0;
    state.down[code] = true;
    Queue(window, WM_KEYDOWN, code, 1 | Scan_Bits(place) | was_down);
  } else if (state.down[code] &&
             sdl_backend::The_Desktop().Key_Is_Down(place)) {
    state.withheld[code] = {true, place};
    ++state.withheld_count;
  } else {
    Queue_Release(window, code, place);
  }
}

// A grab by another program took the keys' releases too: once it has ended,
// keys that SDL still has down and the X server has up are let go of.
void Release_Keys_Let_Go_During_Grab(HWND window) {
  int count = 0;
  const Uint8* pressed = SDL_GetKeyboardState(&count);
  for (int place = 0; place < count; ++place) {
    const SDL_Scancode scancode = static_cast<SDL_Scancode>(place);
    if (!pressed[place] || sdl_backend::The_Desktop().Key_Is_Down(scancode))
      continue;
    SDL_KeyboardEvent up = {};
    up.type = SDL_KEYUP;
    up.windowID = SDL_GetWindowID(window->sdl_window);
    up.keysym.scancode = scancode;
    up.keysym.sym = SDL_GetKeyFromScancode(scancode);
    Translate_Key(up);
  }
}

void Translate_Grab(const SDL_SysWMEvent& event) {
  const auto grab = sdl_backend::The_Desktop().Grab_Change_Of(event);
  if (!grab) return;
  if (grab->sdl_event == SDL_WINDOWEVENT_FOCUS_GAINED)
    Release_Keys_Let_Go_During_Grab(grab->window);
  if (const auto activate = Activation_Change(grab->window, grab->sdl_event))
    Queue(grab->window, WM_ACTIVATE, *activate, 0);
}

// Passes on, to the newest window, the withheld releases of keys that the
// X server now has up.
void Pass_On_Withheld_Releases() {
  sdl_backend::Backend_State& state = State();
  if (!state.withheld_count) return;
  const HWND window = win32_model::Newest_Window();
  for (int code = 0; code < kKeyTableSize; ++code) {
    const sdl_backend::Withheld_Release release = state.withheld[code];
    if (!release.pending ||
        sdl_backend::The_Desktop().Key_Is_Down(release.place))
      continue;
    Forget_Withheld_Release(code);
    Queue_Release(window, code, release.place);
  }
}

void Translate_Window_Event(const SDL_WindowEvent& event) {
  const HWND window = sdl_backend::Find_Window_By_Sdl_Id(event.windowID);
  if (!window) return;
  if (event.event == SDL_WINDOWEVENT_FOCUS_LOST &&
      sdl_backend::The_Desktop().Undoes_Focus_Loss(window))
    return;
  // X tells of focus changes during another program's grab too (a window
  // manager may focus the window then): the window gets the focus once the
  // grab ends. A real loss of the focus ends the grab's hold on it.
  if (window->grabbed_away) {
    if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED) return;
    if (event.event == SDL_WINDOWEVENT_FOCUS_LOST ||
        event.event == SDL_WINDOWEVENT_MINIMIZED)
      window->grabbed_away = false;
  }
  // The window has the focus it asked for, or no longer shows to take it.
  if (event.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
      event.event == SDL_WINDOWEVENT_MINIMIZED)
    window->focus_wanted = false;
  switch (event.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (const auto activate = Activation_Change(window, event.event))
        Queue(window, WM_ACTIVATE, *activate, 0);
      // Also when another program's grab had taken the focus already.
      sdl_backend::Follow_Fullscreen_Focus(window);
      // A window manager that has just gone leaves the keyboard to nobody.
      if (event.event == SDL_WINDOWEVENT_FOCUS_LOST)
        sdl_backend::The_Desktop().Take_Focus_Without_Window_Manager(
            window, sdl_backend::Focus_Taking::kWindowManagerGone);
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      const sdl_backend::Client_Size size =
          sdl_backend::The_Desktop().Window_Resized(window,
                                                    {event.data1, event.data2});
      // The desktop's pixels, as the program's.
      Queue(window, WM_SIZE, 0,
            sdl_backend::Size_Parameter(
                sdl_backend::Program_Pixels(size.width, window->scale),
                sdl_backend::Program_Pixels(size.height, window->scale)));
      break;
    }
    case SDL_WINDOWEVENT_CLOSE:
      Queue(window, WM_CLOSE, 0, 0);
      break;
  }
}

// SDL turns SIGINT and SIGTERM into a quit event, and the backend a hang-up:
// ask the newest window to close, so that the program ends through its
// normal tear-down.
void Translate_Quit() {
  if (const HWND newest = win32_model::Newest_Window())
    Queue(newest, WM_CLOSE, 0, 0);
  else
    PostQuitMessage(0);
}

void Pump_Events() {
  if (sdl_backend::Take_Hang_Up()) Translate_Quit();
  Pass_On_Withheld_Releases();
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Translate_Key(event.key);
        break;
      case SDL_WINDOWEVENT:
        Translate_Window_Event(event.window);
        break;
      case SDL_SYSWMEVENT:
        Translate_Grab(event.syswm);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (const HWND clicked =
                sdl_backend::Find_Window_By_Sdl_Id(event.button.windowID))
          sdl_backend::The_Desktop().Take_Focus_Without_Window_Manager(
              clicked, sdl_backend::Focus_Taking::kClicked);
        break;
      case SDL_QUIT:
        Translate_Quit();
        break;
    }
  }
  sdl_backend::The_Desktop().Events_Pumped();
}

}  // namespace

BOOL WINAPI PeekMessageA(MSG* lpMsg, HWND, UINT, UINT, UINT wRemoveMsg) {
  if (!win32_model::Has_Messages()) Pump_Events();
  return win32_model::Take_Message(lpMsg, (wRemoveMsg & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}
