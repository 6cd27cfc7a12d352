#include "tests/e2e/common/x_desktop.h"

#include "harness/processes/child_process.h"
#include "tests/support/pictures/frame_checks.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// A client message about a window: the first data word is the atom named
// (or the current time), the second the time (or `source`). It goes to the
// window itself, or to the root where a window manager listens.
bool Send_Client_Message(unsigned long window, const char* type,
                         const char* first_atom, bool to_root,
                         long source = CurrentTime) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      first_atom ? static_cast<long>(XInternAtom(display, first_atom, False))
                 : CurrentTime;
  event.xclient.data.l[1] = first_atom ? CurrentTime : source;
  const Status sent =
      to_root ? XSendEvent(display, DefaultRootWindow(display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask,
                           &event)
              : XSendEvent(display, window, False, NoEventMask, &event);
  XCloseDisplay(display);
  return sent != 0;
}

// The error code of the last X error met while State_Of asks.
int last_x_error = Success;
int Record_X_Error(Display*, XErrorEvent* error) {
  last_x_error = error->error_code;
  return 0;
}

enum class Window_State { kUnknown, kGone, kUnmapped, kViewable };

// What the X server says of the window: gone, or whether it is shown (its
// map state "viewable": mapped, and its ancestors too). Unknown when the
// server could not be asked, or gave another error.
Window_State State_Of(unsigned long window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return Window_State::kUnknown;
  last_x_error = Success;
  const XErrorHandler previous = XSetErrorHandler(Record_X_Error);
  XWindowAttributes attributes;
  const bool found = XGetWindowAttributes(display, window, &attributes) != 0;
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (found)
    return attributes.map_state == IsViewable ? Window_State::kViewable
                                              : Window_State::kUnmapped;
  return last_x_error == BadWindow ? Window_State::kGone
                                   : Window_State::kUnknown;
}

}  // namespace

void Sleep(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::optional<Window_Info> Find_Window(const std::string& name) {
  // Lines look like:  0x20000f "Title": ("res" "class")  640x480+0+0  +0+0
  std::istringstream tree(
      harness::Output_Of("xwininfo -root -tree 2>/dev/null"));
  const std::string quoted = "\"" + name + "\":";
  for (std::string line; std::getline(tree, line);) {
    const size_t at = line.find(quoted);
    if (at == std::string::npos) continue;
    Window_Info info{};
    info.id = std::strtoul(line.c_str(), nullptr, 16);
    const size_t size_at = line.find_last_of(')') + 1;
    int rel_x, rel_y;
    if (std::sscanf(line.c_str() + size_at, " %dx%d%d%d %d%d", &info.width,
                    &info.height, &rel_x, &rel_y, &info.x, &info.y) == 6)
      return info;
  }
  return std::nullopt;
}

std::optional<Window_Info> Wait_For_Window(const std::string& name,
                                           double seconds) {
  return Poll(seconds, [&] { return Find_Window(name); });
}

bool Wait_Until_Gone(const std::string& name, double seconds) {
  return Poll(seconds, [&] { return !Find_Window(name); });
}

std::optional<Client_Geometry> Geometry_Of(const Window_Info& window) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return std::nullopt;
  std::optional<Client_Geometry> geometry;
  XWindowAttributes attributes;
  int x, y;
  Window child;
  // A window gone meanwhile has none.
  const XErrorHandler previous = XSetErrorHandler(Record_X_Error);
  if (XGetWindowAttributes(display, window.id, &attributes) &&
      XTranslateCoordinates(display, window.id, attributes.root, 0, 0, &x, &y,
                            &child))
    geometry = Client_Geometry{x, y, attributes.width, attributes.height,
                               attributes.border_width};
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return geometry;
}

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) ==
         0;
}

namespace {

// Whether the window has the keyboard's focus now.
bool Has_Keyboard(const Window_Info& window) {
  std::string focus = harness::Output_Of("xdotool getwindowfocus -f");
  while (!focus.empty() && std::isspace(focus.back())) focus.pop_back();
  return focus == std::to_string(window.id);
}

}  // namespace

bool Press_Key_In(const Window_Info& window, const std::string& key) {
  // xdotool sends a key to a window through XTEST while the window has the
  // focus, and as a sent event while it has not: a press and a release
  // sent each its own way make no keystroke. Where the window is given the
  // focus as it is shown, that comes first (half a second at most).
  Wait_For_Keyboard(window, 0.5);
  // Down and up apart: a message box can be answered, and its window
  // destroyed, as soon as the key goes down (Wine 10's is), and the key's
  // release then finds no window. That is the box answered; a press that
  // finds no window, or a release refused by a window still there, is not.
  const std::string in_window =
      "--window " + std::to_string(window.id) + " " + key;
  if (!Xdotool("keydown " + in_window)) return false;
  return Xdotool("keyup " + in_window) ||
         State_Of(window.id) == Window_State::kGone;
}

bool Wait_For_Keyboard(const Window_Info& window, double seconds) {
  return Poll(seconds,
              [&] { return Is_Viewable(window) && Has_Keyboard(window); });
}

bool Type_Key_In(const Window_Info& window, const std::string& key,
                 double seconds) {
  const bool focused = Poll(seconds, [&] { return Has_Keyboard(window); });
  return focused && Xdotool("key " + key);
}

bool Is_Viewable(const Window_Info& window) {
  return State_Of(window.id) == Window_State::kViewable;
}

Point Cursor_Position() {
  Point p{-1, -1};
  std::istringstream shell(
      harness::Output_Of("xdotool getmouselocation --shell"));
  for (std::string line; std::getline(shell, line);) {
    if (line.rfind("X=", 0) == 0) p.x = std::atoi(line.c_str() + 2);
    if (line.rfind("Y=", 0) == 0) p.y = std::atoi(line.c_str() + 2);
  }
  return p;
}

bool Send_Close_Request(const Window_Info& window) {
  return Send_Client_Message(window.id, "WM_PROTOCOLS", "WM_DELETE_WINDOW",
                             /*to_root=*/false);
}

bool Wait_Until_Framed(const Window_Info& window, double seconds) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  const bool framed = Poll(seconds, [&] {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window.id, &root, &parent, &children, &count))
      return false;
    if (children) XFree(children);
    return parent != root;
  });
  XCloseDisplay(display);
  return framed;
}

bool Ask_Window_Manager_To_Close(const Window_Info& window) {
  // Sent to the root, where the window manager listens; source 2: a pager
  // or other direct action.
  return Send_Client_Message(window.id, "_NET_CLOSE_WINDOW", nullptr,
                             /*to_root=*/true, 2);
}

Size Screen_Size() {
  Size size{-1, -1};
  Display* display = XOpenDisplay(nullptr);
  if (!display) return size;
  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  if (XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &width,
                   &height, &border, &depth))
    size = {static_cast<int>(width), static_cast<int>(height)};
  XCloseDisplay(display);
  return size;
}

Size Monitor_Mode() {
  Size size{-1, -1};
  Display* display = XOpenDisplay(nullptr);
  if (!display) return size;
  XRRScreenResources* resources =
      XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  for (int i = 0; resources && i < resources->ncrtc && size.width < 0; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (crtc && crtc->mode != None)
      size = {static_cast<int>(crtc->width), static_cast<int>(crtc->height)};
    if (crtc) XRRFreeCrtcInfo(crtc);
  }
  if (resources) XRRFreeScreenResources(resources);
  XCloseDisplay(display);
  return size;
}

bool Wait_For_Mode(Size mode, double seconds) {
  return Poll(seconds,
              [&] { return Monitor_Mode() == mode && Screen_Size() == mode; });
}

namespace {

// Every process's id, with its parent's and its group's.
struct Process {
  int pid, parent, group;
};

std::vector<Process> Processes() {
  std::vector<Process> processes;
  DIR* proc = opendir("/proc");
  if (!proc) return processes;
  while (const dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    // Read through the stream, which takes a process that ends meanwhile
    // as an error of its own; read from the buffer, the read's error
    // (ESRCH) would be thrown.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // pid (comm) state ppid pgrp ...; comm may hold spaces and brackets.
    const size_t after_name = text.rfind(')');
    Process process{pid, 0, 0};
    char state;
    if (after_name != std::string::npos &&
        std::sscanf(text.c_str() + after_name + 1, " %c %d %d", &state,
                    &process.parent, &process.group) == 3 &&
        state != 'Z')
      processes.push_back(process);
  }
  closedir(proc);
  return processes;
}

}  // namespace

std::vector<int> Process_Group(int group) {
  std::vector<int> members;
  for (const Process& process : Processes())
    if (process.group == group) members.push_back(process.pid);
  return members;
}

std::vector<int> Children_Of(int parent) {
  std::vector<int> children;
  for (const Process& process : Processes())
    if (process.parent == parent) children.push_back(process.pid);
  return children;
}

bool Wait_Until_Ended(const std::vector<int>& processes, double seconds) {
  return Poll(seconds, [&] {
    for (const Process& process : Processes())
      for (int pid : processes)
        if (process.pid == pid) return false;
    return true;
  });
}

test_support::Rgb Screenshot::At(int x, int y) const {
  // Outside the picture, or of one that could not be taken: a colour that
  // neither the scene nor a desktop shows, so that no check counts it.
  if (x < 0 || y < 0 || x >= width || y >= height) return {1, 2, 3};
  const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
  return {p[0], p[1], p[2]};
}

namespace {

Screenshot Take_Screenshot_Once() {
  char path[] = "/tmp/quarnel-shot-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  Screenshot shot;
  const std::string command =
      std::string("import -window root -depth 8 ppm:") + path + " 2>/dev/null";
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max_value = 0;
    in >> magic >> shot.width >> shot.height >> max_value;
    in.get();  // the single whitespace before the pixels
    if (magic == "P6" && max_value == 255) {
      shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
      in.read(reinterpret_cast<char*>(shot.rgb.data()), shot.rgb.size());
      if (!in) shot = {};
    } else {
      shot = {};
    }
  }
  std::remove(path);
  return shot;
}

}  // namespace

// import fails now and then when a window changes under it (a mode change,
// a window made anew): another look then gets the picture.
Screenshot Take_Screenshot() {
  Screenshot shot;
  for (int attempt = 0; attempt < 5 && shot.rgb.empty(); ++attempt) {
    if (attempt > 0) Sleep(0.1);
    shot = Take_Screenshot_Once();
  }
  return shot;
}

int Violet_Pixels(const Screenshot& shot, const Window_Info& window) {
  int count = 0;
  for (int y = window.y; y < window.y + window.height && y < shot.height; ++y)
    for (int x = window.x; x < window.x + window.width && x < shot.width; ++x)
      count += test_support::Near(shot.At(x, y), {255, 0, 255});
  return count;
}

bool Wait_Until_Drawn(const Window_Info& window, double seconds) {
  return Poll(seconds,
              [&] { return Violet_Pixels(Take_Screenshot(), window) > 1000; });
}

bool Save_Client_Area(const std::string& path) {
  return std::system(("import -window root -crop 640x480+0+0 +repage " + path +
                      " 2>/dev/null")
                         .c_str()) == 0;
}

}  // namespace e2e
