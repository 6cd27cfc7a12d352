// The pixel format, the WebGL context and the swap.
#include "platform/web/web.h"

using win32_model::Is_Live_Device_Context;
using win32_model::kOnlyPixelFormat;

BOOL WINAPI SetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR*) {
  if (!Is_Live_Device_Context(hdc) || format != kOnlyPixelFormat ||
      hdc->has_pixel_format)
    return FALSE;
  hdc->has_pixel_format = true;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc) {
  if (!Is_Live_Device_Context(hdc) || !hdc->has_pixel_format) return nullptr;
  const int context = quarnel_create_context();
  return context ? new HGLRC__{context} : nullptr;
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (!hglrc) return quarnel_make_current(0) ? TRUE : FALSE;
  if (!Is_Live_Device_Context(hdc)) return FALSE;
  return quarnel_make_current(hglrc->context) ? TRUE : FALSE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
  // The page's WebGL context stays with the canvas for the next window.
  if (!hglrc) return FALSE;
  delete hglrc;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc) {
  if (!Is_Live_Device_Context(hdc)) return FALSE;
  Quarnel_Draw_Gl_Batch();
  // The browser shows the frame once the page gives it control back; one
  // animation frame is the swap's wait for the display. A hidden page gets
  // none, so a minimised viewer spends nothing.
  quarnel_wait_for_frame();
  return TRUE;
}
