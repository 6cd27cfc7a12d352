// Device contexts: one per window, made and freed with it (as with
// CS_OWNDC), and the one pixel format every backend offers.
#include "platform/win32_model/model.h"

namespace win32_model {

// Found among the live windows' own, never read through the handle: a
// device context kept after its window went is freed memory.
bool Is_Live_Device_Context(HDC hdc) {
  if (!hdc) return false;
  for (const Window* window : Model().windows)
    if (window->device_context == hdc) return true;
  return false;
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
