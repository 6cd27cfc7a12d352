// Pixel formats and GL contexts, over SDL's GL calls.
#include "platform/sdl/backend.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/scaled_drawing.h"

namespace {

using win32_model::Is_Live_Device_Context;
using win32_model::kOnlyPixelFormat;

void Set_Colour_Bits(int colour_bits) {
  // Minimum sizes per channel: 16 bits ask for 5-6-5, more for 8-8-8.
  const int red = colour_bits >= 24 ? 8 : colour_bits >= 16 ? 5 : 0;
  const int green = colour_bits >= 24 ? 8 : colour_bits >= 16 ? 6 : 0;
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, red);
}

// The context current, and the window it draws for: a scaled window's
// frame is stretched over it at the swap.
HGLRC current_context = nullptr;
HWND current_window = nullptr;

// A window that shows nothing: minimised, or not mapped.
bool Shows_Nothing(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) &
          (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

// One refresh of the display the window is on; 60 Hz when it does not say.
Uint32 Refresh_Period_Ms(SDL_Window* window) {
  SDL_DisplayMode mode;
  const int hz =
      SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  return static_cast<Uint32>(1000 / hz);
}

}  // namespace

BOOL WINAPI SetPixelFormat(HDC hdc, int format,
                           const PIXELFORMATDESCRIPTOR* ppfd) {
  // As on Windows, a window's pixel format is set once.
  if (!Is_Live_Device_Context(hdc) || !ppfd || format != kOnlyPixelFormat ||
      hdc->has_pixel_format)
    return FALSE;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER,
                      (ppfd->dwFlags & PFD_DOUBLEBUFFER) ? 1 : 0);
  Set_Colour_Bits(ppfd->cColorBits);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, ppfd->cAlphaBits);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, ppfd->cDepthBits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, ppfd->cStencilBits);
  // X11 chooses a window's visual when the window is made, so the GL window
  // is made now that the format is known (anew, if it was shown before).
  hdc->window->sdl_flags |= SDL_WINDOW_OPENGL;
  if (!sdl_backend::Make_Sdl_Window(hdc->window, "SetPixelFormat"))
    return FALSE;
  hdc->has_pixel_format = true;
  return TRUE;
}

HGLRC WINAPI wglCreateContext(HDC hdc) {
  if (!Is_Live_Device_Context(hdc) || !hdc->has_pixel_format) return nullptr;
  // SDL makes a new context current; wglCreateContext does not.
  SDL_Window* previous_window = SDL_GL_GetCurrentWindow();
  SDL_GLContext previous_context = SDL_GL_GetCurrentContext();
  SDL_GLContext context = SDL_GL_CreateContext(hdc->window->sdl_window);
  if (!context) {
    sdl_backend::Report_Refusal("wglCreateContext", "SDL_GL_CreateContext",
                                SDL_GetError());
    return nullptr;
  }
  // Now the GL's drawing limit is known: no window may outgrow it.
  sdl_backend::The_Desktop().Gl_Context_Made(hdc->window);
  SDL_GL_MakeCurrent(previous_window, previous_context);
  return new HGLRC__{context};
}

BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  if (hglrc && !Is_Live_Device_Context(hdc)) return FALSE;
  const int refused =
      hglrc ? SDL_GL_MakeCurrent(hdc->window->sdl_window, hglrc->context)
            : SDL_GL_MakeCurrent(nullptr, nullptr);
  if (refused) {
    sdl_backend::Report_Refusal("wglMakeCurrent", "SDL_GL_MakeCurrent",
                                SDL_GetError());
    return FALSE;
  }
  current_context = hglrc;
  current_window = hglrc ? hdc->window : nullptr;
  if (hglrc && !sdl_backend::Draw_At_Program_Size(hglrc, hdc->window))
    sdl_backend::Report_Refusal("wglMakeCurrent", "glCheckFramebufferStatus",
                                "no framebuffer for a scaled window");
  return TRUE;
}

BOOL WINAPI wglDeleteContext(HGLRC hglrc) {
  if (!hglrc) return FALSE;
  SDL_GL_DeleteContext(hglrc->context);
  if (hglrc == current_context) current_context = nullptr;
  delete hglrc;
  return TRUE;
}

BOOL WINAPI SwapBuffers(HDC hdc) {
  if (!Is_Live_Device_Context(hdc)) return FALSE;
  SDL_Window* window = hdc->window->sdl_window;
  // Nobody sees a minimised window's frames, and swapping them still sends
  // each one to the X server. The swap is skipped, and takes a refresh as
  // a swap with vsync would: a loop that swaps without waiting, as the
  // viewer's does, then neither keeps the server busy nor burns a core.
  if (Shows_Nothing(window)) {
    SDL_Delay(Refresh_Period_Ms(window));
    return TRUE;
  }
  if (current_context && current_window == hdc->window)
    sdl_backend::Stretch_Over_Window(current_context, hdc->window);
  SDL_GL_SwapWindow(window);
  return TRUE;
}
