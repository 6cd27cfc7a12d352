// Which window is the active one, with the keyboard focus, and whether it is
// minimised. Windows tells a window of every change with one WM_ACTIVATE:
// WA_ACTIVE or WA_INACTIVE in the low word, the minimised flag in the high
// word. Platforms report focus and minimising as separate events, some of
// them twice; the model keeps each window's state and sends a WM_ACTIVATE
// only when it changes.
#include "platform/win32_model/model.h"

namespace win32_model {
namespace {

constexpr WPARAM kMinimisedFlag = 1u << 16;

WPARAM Activate_Parameter(const Activation& state) {
  return (state.focused ? WA_ACTIVE : WA_INACTIVE) |
         (state.minimised ? kMinimisedFlag : 0);
}

bool operator==(const Activation& a, const Activation& b) {
  return a.focused == b.focused && a.minimised == b.minimised;
}

// The window's state after an event.
Activation After_Event(Activation state, Activation_Event event) {
  switch (event) {
    case Activation_Event::kFocusGained:
      state.focused = true;
      break;
    case Activation_Event::kFocusLost:
      state.focused = false;
      break;
    case Activation_Event::kMinimised:
      // As on Windows, a minimised window gives up the focus with the same
      // message.
      state = {false, true};
      break;
    case Activation_Event::kRestored:
      // Restored, not yet focused: the focus comes with its own event.
      state.minimised = false;
      break;
  }
  return state;
}

// Sends WM_ACTIVATE synchronously when the state changes.
void Send_Activation(Window* window, const Activation& next) {
  if (window->activation == next) return;
  window->activation = next;
  Send_Message(window->handle, WM_ACTIVATE, Activate_Parameter(next), 0);
}

}  // namespace

std::optional<WPARAM> Activation_Change(HWND handle, Activation_Event event) {
  Window* window = Registered(handle);
  if (!window) return std::nullopt;
  const Activation next = After_Event(window->activation, event);
  if (window->activation == next) return std::nullopt;
  window->activation = next;
  return Activate_Parameter(next);
}

void Activate_Now(HWND handle) {
  // As on Windows, the window that was active hears of it first. Its
  // procedure may destroy windows, so the list is read afresh each time.
  for (std::size_t i = 0; i < Model().windows.size(); ++i) {
    Window* other = Model().windows[i];
    if (other->handle != handle && other->activation.focused)
      Send_Activation(other, {false, other->activation.minimised});
  }
  if (Window* window = Registered(handle))
    Send_Activation(window, {true, false});
}

void Deactivate_Now(HWND handle) {
  if (Window* window = Registered(handle))
    Send_Activation(window, {false, window->activation.minimised});
}

}  // namespace win32_model
