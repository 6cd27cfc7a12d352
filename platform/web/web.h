// Shared state of the Win32 calls that our browser backend provides, over
// the Win32 model that backends share (platform/win32_model/). The page's
// side, in JavaScript, is library_quarnel.js: its functions are declared
// here. Nothing outside platform/ includes this.
#pragma once

#include "platform/platform.h"
#include "platform/win32_model/model.h"

// A window is the page's one canvas: the newest window has it.
struct HWND__ : win32_model::Window {
  HWND__() { handle = this; }
  int width = 0, height = 0;
};

struct HGLRC__ {
  int context = 0;  // the page's WebGL context handle
};

namespace web_backend {

// What the page tells the backend, one event at a time. The page numbers
// them alike (Quarnel.pageEvents, library_quarnel.js; checked by
// tests/structure/check-page-events.sh).
enum Page_Event_Type {
  kKeyDown = 1,  // a: the key's code by what it types, b: by its place,
  kKeyUp = 2,    // c: bit 0 the layout types Latin letters, bit 1 repeat
  kFocus = 3,    // a: 1 the canvas holds the pointer, 0 it lost it
  kHidden = 4,   // a: 1 the page is hidden, 0 shown again
};
struct Page_Event {
  int type, a, b, c;
};

// Whether the page says the window has the focus now: the pointer locked
// to the canvas, in a page that shows.
bool Page_Has_Focus();

}  // namespace web_backend

extern "C" {
// gl/gl_mends.cpp: draws what the mends over the GL emulation hold back.
void Quarnel_Draw_Gl_Batch(void);

// library_quarnel.js
void quarnel_page_start();
int quarnel_take_event(web_backend::Page_Event* event);
void quarnel_take_motion(int* x, int* y);
int quarnel_page_has_focus();
void quarnel_set_canvas(const char* title, int width, int height);
void quarnel_show_cursor(int shown);
int quarnel_create_context();
int quarnel_make_current(int context);
int quarnel_enter_fullscreen();  // waits for the browser's answer
void quarnel_leave_fullscreen();
int quarnel_message_box(const char* text, const char* caption, int buttons);
void quarnel_wait_for_frame();  // one animation frame
void quarnel_page_end(int exit_code);
}
