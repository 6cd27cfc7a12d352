// Which window is the active one, with the keyboard focus, and whether it is
// minimised. Windows tells a window of every change with one WM_ACTIVATE:
// WA_ACTIVE or WA_INACTIVE in the low word, the minimised flag in the high
// word. SDL reports focus and minimising as separate events, some of them
// twice; the layer keeps each window's state and sends a WM_ACTIVATE only
// when it changes.
#include "platform/sdl/layer.h"

namespace sdl_layer {
namespace {

constexpr WPARAM kMinimisedFlag = 1u << 16;

WPARAM Activate_Parameter(const Activation& state) {
  return (state.focused ? WA_ACTIVE : WA_INACTIVE) |
         (state.minimised ? kMinimisedFlag : 0);
}

bool operator==(const Activation& a, const Activation& b) {
  return a.focused == b.focused && a.minimised == b.minimised;
}

// The window's state after an SDL window event, or its state as it was for
// events that do not touch it.
Activation After_Event(Activation state, Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      state.focused = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      state.focused = false;
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // As on Windows, a minimised window gives up the focus with the same
      // message.
      state = {false, true};
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Restored, not yet focused: the focus comes with its own event.
      state.minimised = false;
      break;
  }
  return state;
}

// Sends WM_ACTIVATE synchronously when the state changes.
void Send_Activation(HWND window, const Activation& next) {
  if (window->activation == next) return;
  window->activation = next;
  Send_Message(window, WM_ACTIVATE, Activate_Parameter(next), 0);
}

}  // namespace

std::optional<WPARAM> Activation_Change(HWND window, Uint8 event) {
  const Activation next = After_Event(window->activation, event);
  if (window->activation == next) return std::nullopt;
  window->activation = next;
  return Activate_Parameter(next);
}

void Activate_Now(HWND window) {
  // As on Windows, the window that was active hears of it first.
  for (HWND other : Windows())
    if (other != window && other->activation.focused)
      Send_Activation(other, {false, other->activation.minimised});
  if (Find_Window(window)) Send_Activation(window, {true, false});
}

void Deactivate_Now(HWND window) {
  Send_Activation(window, {false, window->activation.minimised});
}

}  // namespace sdl_layer
