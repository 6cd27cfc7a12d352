// Device contexts: one per window, made and freed with it (as with
// CS_OWNDC), and the one pixel format every backend offers.
#include "platform/win32_model/model.h"

namespace win32_model {

bool Is_Live_Device_Context(HDC hdc) {
  return hdc && Find_Window(hdc->window) &&
         Registered(hdc->window)->device_context == hdc;
}

}  // namespace win32_model

HDC WINAPI GetDC(HWND hWnd) {
  const win32_model::Window* window = win32_model::Registered(hWnd);
  return window ? window->device_context : nullptr;
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
  // Each window keeps its own device context until it is destroyed.
  const win32_model::Window* window = win32_model::Registered(hWnd);
  return window && window->device_context == hDC ? 1 : 0;
}

int WINAPI ChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* ppfd) {
  if (!win32_model::Is_Live_Device_Context(hdc) || !ppfd) return 0;
  const bool usable = (ppfd->dwFlags & PFD_SUPPORT_OPENGL) &&
                      (ppfd->dwFlags & PFD_DRAW_TO_WINDOW) &&
                      ppfd->iPixelType == PFD_TYPE_RGBA;
  return usable ? win32_model::kOnlyPixelFormat : 0;
}
