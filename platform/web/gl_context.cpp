// Device contexts, the pixel format and the WebGL context.
#include "platform/web/web.h"

namespace {

bool Is_Device_Context(HDC hdc) {
  return hdc && win32_model::Find_Window(hdc->window) &&
         hdc->window->device_context == hdc;
}

}  // namespace

HDC WINAPI GetDC(HWND hWnd) {
  return win32_model::Find_Window(hWnd) ? hWnd->device_context : nullptr;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  return win32_model::Find_Window(hWnd) && hWnd->device_context == hDC ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  // One format: the canvas's, RGBA with a depth buffer, double-buffered by
  // the browser.
  if (!Is_Device_Context(hdc) || !ppfd) return 0;
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
  if ((ppfd->dwFlags & needed) != needed || ppfd->iPixelType != PFD_TYPE_RGBA)
    return 0;
  return 1;
}

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
  if (!Is_Device_Context(hdc) || format != 1 || hdc->has_pixel_format)
    return FALSE;
  hdc->has_pixel_format = true;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc) {
  if (!Is_Device_Context(hdc) || !hdc->has_pixel_format) return nullptr;
  const int context = quarnel_create_context();
  return context ? new HGLRC__{context} : nullptr;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (!hglrc) return quarnel_make_current(0) ? TRUE : FALSE;
  if (!Is_Device_Context(hdc)) return FALSE;
  return quarnel_make_current(hglrc->context) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
  if (!hglrc) return FALSE;
  quarnel_delete_context(hglrc->context);
  delete hglrc;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc) {
  if (!Is_Device_Context(hdc)) return FALSE;
  Quarnel_Draw_Gl_Batch();
  // The browser shows the frame once the page gives it control back; one
  // animation frame is the swap's wait for the display. A hidden page gets
  // none, so a minimised viewer spends nothing.
  quarnel_wait_for_frame();
  return TRUE;
}
