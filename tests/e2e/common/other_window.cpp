/*
 * Keeps a plain window on its own X connection for as long as the object lives. The constructor
 * maps the window and syncs. If the display cannot be opened, it sets problem_ and makes no
 * window, and the destructor then has nothing to undo. Take_Focus first asks a window manager
 * through _NET_ACTIVE_WINDOW and, if the focus has not arrived within a second, sets the focus
 * itself.
 */
#include "tests/e2e/common/other_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/e2e/common/x_desktop.h"

namespace e2e {

Other_Window::Other_Window(int x, int y, int width, int height) {
  display_ = XOpenDisplay(nullptr);
  if (!display_) {
    problem_ = "cannot open the display";
    return;
  }
  window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y,
                                width, height, 0, 0,
                                WhitePixel(display_, DefaultScreen(display_)));
  XStoreName(display_, window_, "Other program");
  // Placed where asked, not where the window manager would choose.
  XSizeHints hints = {};
  hints.flags = USPosition | PPosition;
  hints.x = x;
  hints.y = y;
  XSetWMNormalHints(display_, window_, &hints);
  XMapWindow(display_, window_);
  // The sync makes the mapped window exist on the server by the time the constructor returns.
  XSync(display_, False);
}

Other_Window::~Other_Window() {
  if (!display_) return;
  XDestroyWindow(display_, window_);
  XCloseDisplay(display_);
}

// Uses display_ unchecked; it is called only from Take_Focus, after the null check there.
bool Other_Window::Has_Focus() const {
  Window focus;
  int revert;
  XGetInputFocus(display_, &focus, &revert);
  return focus == window_;
}

bool Other_Window::Take_Focus(double seconds) {
  if (!display_) return false;
  // _NET_ACTIVE_WINDOW, source 2: a direct request of the user's.
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window_;
  event.xclient.message_type =
      XInternAtom(display_, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;
  event.xclient.data.l[1] = CurrentTime;
  // The request is sent to the root with the substructure masks, which is how a window manager
  // receives such client messages.
  XSendEvent(display_, DefaultRootWindow(display_), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display_, False);
  if (Poll(1, [this] { return Has_Focus(); })) return true;
  // No window manager took the request: the window takes the focus itself.
  XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
  XSync(display_, False);
  // The remaining wait after the direct set is the caller's `seconds`, on top of the one second
  // already spent.
  return Poll(seconds, [this] { return Has_Focus(); });
}

}  // namespace e2e
