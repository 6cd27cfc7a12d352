// Driving and watching the X desktop from end-to-end tests, with the same
// tools a person would use: xwininfo, xdotool and ImageMagick's import.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/processes/poll.h"
#include "tests/support/pictures/scene_model.h"

namespace e2e {

struct Window_Info {
  unsigned long id;
  int x, y, width, height;  // absolute position and size of the window
};

// The top-level window with exactly this name, if there is one now.
std::optional<Window_Info> Find_Window(const std::string& name);
std::optional<Window_Info> Wait_For_Window(const std::string& name,
                                           double seconds = 10);
bool Wait_Until_Gone(const std::string& name, double seconds = 10);
// Whether the window is shown: mapped, and its ancestors too. Find_Window
// finds a window before it is shown, and after.
bool Is_Viewable(const Window_Info& window);

// A window's inside on the screen, and the border X draws around it, read
// from X itself.
struct Client_Geometry {
  int x, y, width, height, border;
};
inline std::ostream& operator<<(std::ostream& out,
                                const Client_Geometry& window) {
  return out << window.width << "x" << window.height << "+" << window.x << "+"
             << window.y << ", border " << window.border;
}
std::optional<Client_Geometry> Geometry_Of(const Window_Info& window);

// Runs xdotool with these arguments; false when it failed.
bool Xdotool(const std::string& arguments);
// Presses a key in that window (for message boxes, which take no focus);
// false when the press did not reach it, or its release was refused while
// the window was still there. A window gone before the release, as a box
// answered by the press is, is no failure.
bool Press_Key_In(const Window_Info& window, const std::string& key);
// Whether the window is shown with the keyboard's focus within this time:
// a box's window is listed before it reads keys.
bool Wait_For_Keyboard(const Window_Info& window, double seconds);
// Types a key as the user does, once the window has the keyboard's focus
// (GTK's boxes take it, and read no key sent to their window); false when
// it never had the focus, or the key could not be typed.
bool Type_Key_In(const Window_Info& window, const std::string& key,
                 double seconds = 5);

struct Point {
  int x, y;
};
Point Cursor_Position();

// Asks a window to close, as a window manager's close button does.
bool Send_Close_Request(const Window_Info& window);
// Waits until a window manager has put the window into a frame of its own.
bool Wait_Until_Framed(const Window_Info& window, double seconds = 10);
// Asks the window manager to close a window (its close button's request).
bool Ask_Window_Manager_To_Close(const Window_Info& window);

struct Size {
  int width, height;
  bool operator==(const Size& other) const {
    return width == other.width && height == other.height;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << "x" << size.height;
}
// The screen's size, and the size of the mode its monitor shows (RandR).
Size Screen_Size();
Size Monitor_Mode();
// Waits until the monitor shows a mode of this size, and the screen is the
// same size.
bool Wait_For_Mode(Size mode, double seconds = 5);

// The processes in this process group now, and the children of a process.
std::vector<int> Process_Group(int group);
std::vector<int> Children_Of(int parent);
// Waits until none of these processes is left.
bool Wait_Until_Ended(const std::vector<int>& processes, double seconds = 5);

struct Screenshot {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
  // A pixel; one outside the picture is (1, 2, 3), a colour nothing shows.
  test_support::Rgb At(int x, int y) const;
  // The pixel of a 640 x 480 client area at the screen's origin, in GL's
  // bottom-up row order.
  test_support::Rgb At_Gl(int column, int row) const {
    return At(column, 479 - row);
  }
};
Screenshot Take_Screenshot();
// Violet (the sphere's colour) pixels in a window's area of the screenshot.
int Violet_Pixels(const Screenshot& shot, const Window_Info& window);
// Waits until the window shows the sphere: its first frames are drawn.
bool Wait_Until_Drawn(const Window_Info& window, double seconds = 10);
// Saves the 640 x 480 area at the origin as a PNG.
bool Save_Client_Area(const std::string& path);

void Sleep(double seconds);

// The window with this name once it is as wanted, or as it is after ten
// seconds of looking (none if it never came).
template <typename Wanted>
std::optional<Window_Info> Wait_For_Window_That(const std::string& name,
                                                Wanted wanted) {
  std::optional<Window_Info> now;
  for (int tries = 0; tries < 100; ++tries) {
    now = Find_Window(name);
    if (now && wanted(*now)) break;
    Sleep(0.1);
  }
  return now;
}

using harness::Poll;

}  // namespace e2e
