// What SDL leaves in the X server when its windows go, and how the backend
// keeps it from piling up as windows come and go (each F1 makes one anew).
//
// SDL makes an X colormap for every window it makes and never frees it when
// the window goes. It also loads GL with its first GL window and unloads it
// with its last, and each load makes a small window of its own to learn the
// GL's extensions, with a colormap it does not free either. So every GL
// window made and destroyed left two colormaps in the server. The backend frees
// each window's colormap once the window is gone, and keeps GL loaded from
// the first GL window until the program ends, so that GL is loaded once.
#include <X11/Xlib.h>

#include <cstdlib>

#include "platform/sdl/x11/x11.h"

namespace {

bool gl_kept_loaded = false;

void Release_Gl_Library() {
  if (!gl_kept_loaded) return;
  gl_kept_loaded = false;
  // Once SDL's video has gone, so has its GL.
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GL_UnloadLibrary();
}

// The colormap SDL made for the window: the screen's default one is shared
// and never freed.
Colormap Own_Colormap(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return None;
  const Colormap shared = DefaultColormapOfScreen(attributes.screen);
  return attributes.colormap == shared ? None : attributes.colormap;
}

}  // namespace

namespace sdl_backend {

void Keep_Gl_Library_Loaded() {
  if (gl_kept_loaded || SDL_GL_LoadLibrary(nullptr) != 0) return;
  gl_kept_loaded = true;
  // Registered after SDL_Quit at start-up, so it runs first at exit and SDL
  // then unloads GL as it quits.
  std::atexit(Release_Gl_Library);
}

void Destroy_Sdl_Window(SDL_Window* window) {
  Display* display = nullptr;
  Window x_window = None;
  if (!X_Window_Of(window, &display, &x_window)) {
    SDL_DestroyWindow(window);
    return;
  }
  // The colormap is SDL's, made on SDL's connection: freed there, once the
  // window that used it has gone.
  const Colormap colormap = Own_Colormap(display, x_window);
  SDL_DestroyWindow(window);
  if (colormap != None) {
    XFreeColormap(display, colormap);
    XFlush(display);
  }
}

}  // namespace sdl_backend
