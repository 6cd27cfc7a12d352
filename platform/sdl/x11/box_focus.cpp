// Without a window manager nothing gives a message box the keyboard: X then
// sends keys to whatever window is under the pointer, and SDL's box, drawn
// in a child process of SDL's own, asks for no focus. While a box is up, a
// watcher on an X connection of its own gives the box the focus once it is
// shown, as the backend does for the viewer's own windows.
#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "platform/sdl/x11/x11.h"

namespace sdl_backend {
namespace {

constexpr int kLookEveryMs = 20;
constexpr int kLooks = 500;  // ten seconds: a box that is slower has failed

// A window's name as text of any type: SDL gives its boxes' WM_NAME as
// UTF8_STRING, which XFetchName does not read.
std::string Text_Property(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0,
                         1024, False, AnyPropertyType, &type, &format, &count,
                         &after, &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

bool Is_Named(Display* display, Window window, const std::string& name) {
  return Text_Property(display, window, "_NET_WM_NAME") == name ||
         Text_Property(display, window, "WM_NAME") == name;
}

bool Is_Shown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

// A shown top-level window with this name, or None.
Window Shown_Window_Named(Display* display, const std::string& name) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children,
                 &count)) {
    for (unsigned int i = count; i-- > 0 && found == None;)
      if (Is_Named(display, children[i], name) &&
          Is_Shown(display, children[i]))
        found = children[i];
  }
  if (children) XFree(children);
  return found;
}

class Box_Focus_Watch : public Box_Watch {
 public:
  explicit Box_Focus_Watch(std::string caption)
      : thread_([this, caption] { Give_Focus_Once_Shown(caption); }) {}
  ~Box_Focus_Watch() override {
    box_gone_ = true;
    thread_.join();
  }

 private:
  void Give_Focus_Once_Shown(const std::string& caption) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    for (int look = 0; look < kLooks && !box_gone_; ++look) {
      if (const Window box = Shown_Window_Named(display, caption)) {
        XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        break;
      }
      usleep(kLookEveryMs * 1000);
    }
    XCloseDisplay(display);
  }

  std::atomic<bool> box_gone_{false};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<Box_Watch> Give_Box_The_Focus(const char* caption) {
  Display* display = X_Connection();
  if (!display || Window_Manager_Runs(display)) return nullptr;
  return std::make_unique<Box_Focus_Watch>(caption ? caption : "");
}

}  // namespace sdl_backend
