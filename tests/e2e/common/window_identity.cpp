/*
 * Reads the keys of a desktop file's [Desktop Entry] group, and asks the X server on DISPLAY for a
 * window's WM_CLASS class string and its _NET_WM_ICON images. Each X query opens its own
 * connection and closes it before returning. A missing display, file or property gives an empty
 * result.
 */
#include "tests/e2e/common/window_identity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fstream>

namespace e2e {

std::map<std::string, std::string> Desktop_Entry(const std::string& path) {
  std::ifstream file(path);
  std::map<std::string, std::string> keys;
  bool in_group = false;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line[0] == '[') {
      // Any line starting with '[' switches group, so keys are kept only between "[Desktop Entry]"
      // and the next group header.
      in_group = line == "[Desktop Entry]";
    } else if (in_group && line.find('=') != std::string::npos) {
      const auto equals = line.find('=');
      // The key is everything before the first '=', so a value may itself hold '='; a repeated key
      // keeps its last value.
      keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
  }
  return keys;
}

std::string Wm_Class_Of(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return "";
  std::string name;
  XClassHint hint = {nullptr, nullptr};
  if (XGetClassHint(display, window, &hint)) {
    if (hint.res_class) name = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XCloseDisplay(display);
  return name;
}

std::vector<Icon_Image> Icon_Of(unsigned long window) {
  std::vector<Icon_Image> images;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return images;
  Atom type;
  int format;
  unsigned long count = 0, remaining;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window,
                         XInternAtom(display, "_NET_WM_ICON", False), 0,
                         1 << 20, False, XA_CARDINAL, &type, &format, &count,
                         &remaining, &data) == Success &&
      data && format == 32) {
    const unsigned long* words = reinterpret_cast<unsigned long*>(data);
    // The property is a run of images, each laid out as width, height, then width*height pixels.
    // For count 6 holding one 2x2 image, the next image would start at 6, where the loop stops.
    for (unsigned long at = 0; at + 2 <= count;) {
      const int width = static_cast<int>(words[at]);
      const int height = static_cast<int>(words[at + 1]);
      const unsigned long pixels = static_cast<unsigned long>(width) * height;
      // An image claiming more pixels than remain ends the walk, keeping the images already read.
      if (at + 2 + pixels > count) break;
      Icon_Image image{width, height, {}};
      // Xlib hands 32-bit items out as longs, sign-extended.
      for (unsigned long i = 0; i < pixels; ++i)
        image.argb.push_back(words[at + 2 + i] & 0xffffffffUL);
      images.push_back(image);
      at += 2 + pixels;
    }
  }
  if (data) XFree(data);
  XCloseDisplay(display);
  return images;
}

}  // namespace e2e
