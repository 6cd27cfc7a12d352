// The Win32 model that every backend but Windows itself shares: what Win32
// keeps for a program between its calls (window classes and windows, the
// message queue, the keys held, the cursor's count, which window is active),
// with no SDL and no X in it. A backend makes the platform's windows and
// turns the platform's events into this model's messages and activations.
// Nothing outside platform/ includes this: the system sees only
// platform/platform.h.
#pragma once

#include <map>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace win32_model {

constexpr int kKeyTableSize = 256;  // one entry per virtual-key code

// Whether a window is the active one, with the keyboard focus, and whether
// it is minimised, as its last WM_ACTIVATE told it.
struct Activation {
  bool focused = false;
  bool minimised = false;
};

// What the model keeps of a window. A backend's HWND__ derives from it and
// sets the handle to itself, so that the model can hold and call windows
// without knowing what else the backend keeps.
struct Window {
  HWND handle = nullptr;
  WNDPROC procedure = nullptr;
  std::string class_name;
  Activation activation;
  HDC device_context = nullptr;  // one per window, as with CS_OWNDC
  bool being_destroyed = false;  // DestroyWindow has begun on it
};

// Everything the model keeps between calls, in one place.
struct Model_State {
  // Window classes by name, and the windows alive now in creation order.
  std::map<std::string, WNDCLASSA> classes;
  std::vector<Window*> windows;

  // The message queue, and the quit message waiting behind it.
  std::deque<MSG> queue;
  bool quit_posted = false;
  int quit_code = 0;

  // Keys held as of the last message taken: what GetKeyState reports.
  bool held[kKeyTableSize] = {};

  int cursor_display_count = 0;  // ShowCursor's: hidden below zero
};

Model_State& Model();

// Device contexts (device_context.cpp). Every backend offers one pixel
// format, and sets it once per window in SetPixelFormat.
constexpr int kOnlyPixelFormat = 1;
bool Is_Live_Device_Context(HDC hdc);

// The window registry (window_registry.cpp).
const WNDCLASSA* Find_Class(const std::string& name);
// The window if it is alive, or null.
HWND Find_Window(HWND handle);
Window* Registered(HWND handle);
// The newest window alive, or null.
HWND Newest_Window();

// CreateWindowExA's rule, which every backend keeps: a window is made only
// of a registered class and with a client area. The class, or null when no
// window may be made.
const WNDCLASSA* Class_For_New_Window(LPCSTR class_name, int width, int height);
// Adds a window of that class: it takes the class's procedure, and its
// device context is made.
void Add_Window(Window* window, const std::string& class_name);

// DestroyWindow as every backend keeps it, in Windows' order: the active
// window is deactivated first, then told WM_DESTROY, then leaves the
// registry, and last the backend's release frees what the backend made for
// it, the window itself included. The procedure may destroy windows
// meanwhile, its own too: a window is destroyed once, and a call for one
// already on its way out, or not alive, is FALSE.
BOOL Destroy_Window(HWND handle, void (*release)(HWND));
// Calls a window's procedure directly, as Win32 does while creating,
// showing and destroying windows.
LRESULT Send_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The message queue (message_queue.cpp).
void Post_Message(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD time);
bool Has_Messages();
// The next message as PeekMessageA gives it, the quit message once nothing
// else waits; false when there is none. Taking a key message updates the
// keys held.
bool Take_Message(MSG* msg, bool remove);

// The keys held (key_state.cpp), as of the last message taken.
void Track_Key_State(const MSG& msg);

// Activation (activation.cpp). Windows tells a window of every change with
// one WM_ACTIVATE; platforms report focus and minimising as separate
// events, some of them twice.
enum class Activation_Event { kFocusGained, kFocusLost, kMinimised, kRestored };
// The WM_ACTIVATE word parameter that the event calls for, when it changes
// the window's activation, which it then records.
std::optional<WPARAM> Activation_Change(HWND window, Activation_Event event);
// Makes the window the active one now, sending WM_ACTIVATE synchronously to
// the window that loses the focus and to this one, as showing, raising and
// focusing a window do on Windows.
void Activate_Now(HWND window);
// Takes the focus from the window now, as destroying it does on Windows.
void Deactivate_Now(HWND window);

// ShowCursor's count (cursor_count.cpp): the count after the change; the
// cursor shows while it is zero or more.
int Count_Cursor_Display(BOOL show);

}  // namespace win32_model

// A window's device context.
struct HDC__ {
  HWND window = nullptr;
  bool has_pixel_format = false;
};
