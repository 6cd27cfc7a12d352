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
#include <utility>

#include "platform/sdl/x11/x11.h"

namespace sdl_backend {
namespace {

constexpr int kLookEveryMs = 20;
constexpr int kLooks = 500;  // ten seconds: a box that is slower has failed

// A window's name as text of any type: SDL gives its boxes' WM_NAME as
// UTF8_STRING, which XFetchName does not read.
std::string Text_Property(Display* display, Window window, Atom name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 8)
    text.assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

bool Is_Shown(Display* display, Window window) {
  XWindowAttributes attributes;
  return XGetWindowAttributes(display, window, &attributes) &&
         attributes.map_state == IsViewable;
}

// The watcher's connection is opened and closed here, on the program's
// thread, and its thread makes only calls of that connection's own: SDL
// draws the box in a child process that it forks meanwhile, and a fork
// while another thread held Xlib's lock for opening displays would leave
// the child unable to open its own.
class Box_Focus_Watch : public Box_Watch {
 public:
  Box_Focus_Watch(Display* display, std::string caption)
      : display_(display),
        net_wm_name_(XInternAtom(display, "_NET_WM_NAME", False)),
        wm_name_(XInternAtom(display, "WM_NAME", False)),
        caption_(std::move(caption)),
        thread_([this] { Give_Focus_Once_Shown(); }) {}
  ~Box_Focus_Watch() override {
    box_gone_ = true;
    thread_.join();
    XCloseDisplay(display_);
  }

 private:
  bool Is_The_Box(Window window) const {
    return (Text_Property(display_, window, net_wm_name_) == caption_ ||
            Text_Property(display_, window, wm_name_) == caption_) &&
           Is_Shown(display_, window);
  }

  // The box, once shown among the root's windows, or None.
  Window Shown_Box() const {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent,
                   &children, &count))
      for (unsigned int i = count; i-- > 0 && found == None;)
        if (Is_The_Box(children[i])) found = children[i];
    if (children) XFree(children);
    return found;
  }

  void Give_Focus_Once_Shown() {
    for (int look = 0; look < kLooks && !box_gone_; ++look) {
      if (const Window box = Shown_Box()) {
        XSetInputFocus(display_, box, RevertToPointerRoot, CurrentTime);
        XSync(display_, False);
        return;
      }
      usleep(kLookEveryMs * 1000);
    }
  }

  Display* const display_;
  const Atom net_wm_name_, wm_name_;
  const std::string caption_;
  std::atomic<bool> box_gone_{false};
  std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

std::unique_ptr<Box_Watch> Give_Box_The_Focus(const char* caption) {
  Display* display = X_Connection();
  if (!display || Window_Manager_Runs(display)) return nullptr;
  Display* own = XOpenDisplay(DisplayString(display));
  if (!own) return nullptr;
  return std::make_unique<Box_Focus_Watch>(own, caption ? caption : "");
}

}  // namespace sdl_backend
