// The page's events, translated into the model's messages as the program
// asks for them.
#include <emscripten.h>

#include "platform/web/web.h"
#include "platform/win32_model/virtual_keys.h"

namespace {

using web_backend::Page_Event;

using win32_model::kKeyReleasing;
using win32_model::kKeyWasDown;
// Bits of a key event's c field, tested with & so that the two flags can arrive together.
constexpr int kLatinLayout = 1, kRepeat = 2;

// emscripten_get_now gives milliseconds as a double, cut to a whole DWORD for the message's time.
DWORD Now() { return static_cast<DWORD>(emscripten_get_now()); }

void Queue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  win32_model::Post_Message(window, message, wParam, lParam, Now());
}

// The key-down long parameter is a repeat count of 1, plus kKeyWasDown only when the page marks
// the press a repeat; a key-up always carries both the was-down and releasing bits.
void Translate_Key(const Page_Event& event) {
  const int code = win32_model::Virtual_Key_Of(event.a, event.b,
                                               (event.c & kLatinLayout) != 0);
  // A key that maps to 0 posts nothing, so it never reaches GetKeyState either.
  if (!code) return;
  // With no window alive this is null; the message is still queued, and its dispatch finds no
  // procedure and returns 0.
  const HWND window = win32_model::Newest_Window();
  if (event.type == web_backend::kKeyDown)
    Queue(window, WM_KEYDOWN, code,
          1 | ((event.c & kRepeat) ? kKeyWasDown : 0));
  else
    Queue(window, WM_KEYUP, code, 1 | kKeyWasDown | kKeyReleasing);
}

// Activation_Change records the new state and hands back a parameter only on a real change, so a
// repeated focus or hidden event queues nothing; the WM_ACTIVATE is posted, not sent.
void Change_Activation(win32_model::Activation_Event event) {
  const HWND window = win32_model::Newest_Window();
  if (!window) return;
  if (const auto activate = win32_model::Activation_Change(window, event))
    Queue(window, WM_ACTIVATE, *activate, 0);
}

// Event types not listed here are dropped.
void Translate(const Page_Event& event) {
  using win32_model::Activation_Event;
  switch (event.type) {
    case web_backend::kKeyDown:
    case web_backend::kKeyUp:
      Translate_Key(event);
      break;
    case web_backend::kFocus:
      Change_Activation(event.a ? Activation_Event::kFocusGained
                                : Activation_Event::kFocusLost);
      break;
    case web_backend::kHidden:
      Change_Activation(event.a ? Activation_Event::kMinimised
                                : Activation_Event::kRestored);
      break;
  }
}

// Drains every event the page holds, in the page's order, before any message is taken.
void Pump_Page_Events() {
  Page_Event event;
  while (quarnel_take_event(&event)) Translate(event);
}

}  // namespace

namespace web_backend {

bool Page_Has_Focus() { return quarnel_page_has_focus() != 0; }

}  // namespace web_backend

BOOL WINAPI PeekMessageA(MSG* lpMsg, HWND, UINT, UINT, UINT wRemoveMsg) {
  // The page is asked only once the queue is empty, so messages already waiting come first; the
  // window and range filters are ignored.
  if (!win32_model::Has_Messages()) Pump_Page_Events();
  return win32_model::Take_Message(lpMsg, (wRemoveMsg & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}
