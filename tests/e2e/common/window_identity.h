// How desktops tie a window to its application: the menu entry's keys, the
// window's WM_CLASS and the icon it carries (_NET_WM_ICON).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace e2e {

// The keys of a menu entry's [Desktop Entry] group.
std::map<std::string, std::string> Desktop_Entry(const std::string& path);

// The class half of the window's WM_CLASS (its second string).
std::string Wm_Class_Of(unsigned long window);

// One image of the window's icon: 0xAARRGGBB pixels, top row first.
struct Icon_Image {
  int width, height;
  std::vector<unsigned long> argb;
};
std::vector<Icon_Image> Icon_Of(unsigned long window);

}  // namespace e2e
