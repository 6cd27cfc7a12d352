// The largest client area a window may have: what the GL can draw into and
// what the desktop can show, whichever is smaller. Past the GL's limit Mesa's
// software renderer miscomputes the size of its buffers and crashes in its
// drawing threads; Windows, for its part, never lets a window grow past what
// the desktop allows.
#include <GL/gl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>

#include "platform/sdl/x11/x11.h"

namespace {

// The X screen, which every monitor lies on: the desktop that windows live
// on. Asked of the server, since its size follows every mode change,
// whoever makes it, while SDL keeps the monitors as it last set or found
// them.
SDL_Rect Desktop_Bounds() {
  Display* display = sdl_backend::X_Connection();
  Window root;
  int x, y;
  unsigned int width = 0, height = 0, border, depth;
  if (!display || !XGetGeometry(display, DefaultRootWindow(display), &root, &x,
                                &y, &width, &height, &border, &depth))
    return {0, 0, 0, 0};
  return {0, 0, static_cast<int>(width), static_cast<int>(height)};
}

// Another client's resize, redirected to us: granted within the limit. It
// runs as SDL reads the event, before anything is drawn at a size past it.
int Grant_Resize_Within_Limit(void*, SDL_Event* event) {
  if (event->type != SDL_SYSWMEVENT ||
      event->syswm.msg->subsystem != SDL_SYSWM_X11)
    return 1;
  const XEvent& x_event = event->syswm.msg->msg.x11.event;
  if (x_event.type != ResizeRequest) return 1;
  const XResizeRequestEvent& request = x_event.xresizerequest;
  // One queued for a window destroyed since (F1 makes the window anew) has
  // nothing left to answer.
  if (!sdl_backend::Is_Own_Live_Window(request.window)) return 1;
  const sdl_backend::Client_Size largest = sdl_backend::Largest_Client_Size();
  if (largest.width <= 0) return 1;
  XResizeWindow(request.display, request.window,
                std::min(request.width, largest.width),
                std::min(request.height, largest.height));
  XFlush(request.display);
  return 1;
}

}  // namespace

namespace sdl_backend {

void Learn_Gl_Size_Limit() {
  GLint dims[2] = {0, 0};
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
  if (dims[0] > 0 && dims[1] > 0) State().gl_size_limit = {dims[0], dims[1]};
}

Client_Size Largest_Client_Size() {
  const SDL_Rect desktop = Desktop_Bounds();
  const Client_Size gl = State().gl_size_limit;
  Client_Size largest = {desktop.w, desktop.h};
  // Without a display's size, only the GL's limit is known; without that
  // too, nothing is.
  if (largest.width <= 0 || largest.height <= 0) largest = {0, 0};
  if (gl.width > 0) {
    largest.width =
        largest.width ? std::min(largest.width, gl.width) : gl.width;
    largest.height =
        largest.height ? std::min(largest.height, gl.height) : gl.height;
  }
  return largest;
}

void Limit_Window_Size(HWND window) {
  const Client_Size largest = Largest_Client_Size();
  if (!window->sdl_window || largest.width <= 0) return;
  // A window manager then refuses to make the window larger.
  SDL_SetWindowMaximumSize(window->sdl_window, largest.width, largest.height);

  // Without one, any client may resize the window, and the GL would draw a
  // frame at that size before the size change could be answered: such
  // resizes come to us as requests instead, granted within the limit.
  Display* display = nullptr;
  Window x_window = None;
  if (!X_Window_Of(window->sdl_window, &display, &x_window) ||
      Window_Manager_Runs(display))
    return;
  static const bool watching = [] {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(Grant_Resize_Within_Limit, nullptr);
    return true;
  }();
  (void)watching;
  XWindowAttributes attributes;
  XGetWindowAttributes(display, x_window, &attributes);
  XSelectInput(display, x_window,
               attributes.your_event_mask | ResizeRedirectMask);
}

Client_Size Keep_Within_Size_Limit(HWND window, Client_Size size) {
  const Client_Size largest = Largest_Client_Size();
  if (largest.width <= 0 ||
      (size.width <= largest.width && size.height <= largest.height))
    return size;
  const Client_Size kept = {std::min(size.width, largest.width),
                            std::min(size.height, largest.height)};
  // Any client may resize our window, and without a window manager nothing
  // stops it: put it back before the next frame is drawn into it. A window
  // manager that makes it larger is answered the same way. A full-screen
  // window keeps the display mode's size, which the display can show.
  if (window->sdl_window &&
      !(SDL_GetWindowFlags(window->sdl_window) & SDL_WINDOW_FULLSCREEN))
    SDL_SetWindowSize(window->sdl_window, kept.width, kept.height);
  return kept;
}

}  // namespace sdl_backend
