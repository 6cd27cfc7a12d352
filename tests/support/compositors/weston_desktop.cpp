#include "tests/support/compositors/weston_desktop.h"

#include "harness/processes/child_process.h"
#include "harness/processes/poll.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace test_support {

namespace {

constexpr double kStartSeconds = 20;
constexpr char kListening[] = "xserver listening on display ";

// The top-level window of the outer server of this class.
Window Find_Top_Level(Display* display, const char* class_name) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  Window found = None;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent,
                  &children, &count))
    return None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    XClassHint hint = {nullptr, nullptr};
    if (!XGetClassHint(display, children[i], &hint)) continue;
    if (hint.res_class && std::strcmp(hint.res_class, class_name) == 0)
      found = children[i];
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  XFree(children);
  return found;
}

}  // namespace

bool Weston_Desktop::Is_Installed() {
  return harness::On_Path("weston") && harness::On_Path("Xwayland");
}

Weston_Desktop::Weston_Desktop() {
  const std::string size =
      std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24";
  outer_ = std::make_unique<harness::Xvfb_Server>(size);
  if (outer_->display().empty()) {
    failure_ = "the outer Xvfb did not start";
    return;
  }
  char dir[] = "/tmp/quarnel-wayland-XXXXXX";  // made with mode 0700
  if (!mkdtemp(dir)) {
    failure_ = "no private runtime directory";
    return;
  }
  runtime_dir_ = dir;
  if (!Start_Weston())
    failure_ = "weston did not start";
  else if (!Wait_For_Xwayland_Display())
    failure_ = "weston named no XWayland display";
  else if (!Focus_Weston_Window())
    failure_ = "weston's window did not appear on the outer Xvfb";
}

Weston_Desktop::~Weston_Desktop() {
  weston_.reset();  // it ends before its runtime directory goes
  if (!runtime_dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_dir_, ignored);
  }
}

std::string Weston_Desktop::wayland_display() const {
  std::error_code ignored;
  for (const auto& entry :
       std::filesystem::directory_iterator(runtime_dir_, ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("wayland-", 0) == 0 && entry.is_socket()) return name;
  }
  return "";
}

void Weston_Desktop::Kill_Weston() { weston_->Signal(SIGKILL); }

std::string Weston_Desktop::Log() const {
  return harness::Read_Whole_File(runtime_dir_ + "/weston.log");
}

bool Weston_Desktop::Start_Weston() {
  const std::string log_option = "--log=" + runtime_dir_ + "/weston.log";
  const std::string width = "--width=" + std::to_string(kWidth);
  const std::string height = "--height=" + std::to_string(kHeight);
  harness::Child_Setup setup;
  setup.environment = {{"DISPLAY", outer_->display()},
                       {"XDG_RUNTIME_DIR", runtime_dir_},
                       {"WAYLAND_DISPLAY", std::nullopt}};
  // Should the test end first, weston goes by SIGKILL: it takes SIGTERM
  // only in its event loop, which it never reaches again once its outer X
  // server has gone. Its Xwayland and its clients end as its socket closes.
  setup.death_signal = SIGKILL;
  // No user configuration, and no idle fade-out in the middle of a test.
  weston_ = std::make_unique<harness::Child_Process>(
      std::vector<std::string>{"weston", "--backend=x11-backend.so",
                               "--xwayland", "--no-config", "--idle-time=0",
                               width, height, log_option},
      setup);
  return weston_->pid() > 0;
}

bool Weston_Desktop::Wait_For_Xwayland_Display() {
  return harness::Poll(kStartSeconds,
                       [this] {
                         if (weston_->Has_Ended())
                           return true;  // it ended: there will be no display
                         const std::string log = Log();
                         const size_t at = log.find(kListening);
                         if (at == std::string::npos) return false;
                         std::istringstream rest(
                             log.substr(at + std::strlen(kListening)));
                         rest >> xwayland_display_;
                         return !xwayland_display_.empty();
                       }) &&
         !xwayland_display_.empty();
}

// Keys typed on the outer server reach weston only while its window has
// the outer server's input focus; there is no window manager to give it.
bool Weston_Desktop::Focus_Weston_Window() {
  Display* display = XOpenDisplay(outer_->display().c_str());
  if (!display) return false;
  Window weston = None;
  harness::Poll(kStartSeconds, [&] {
    weston = Find_Top_Level(display, "Weston Compositor");
    return weston != None;
  });
  if (weston != None) {
    XSetInputFocus(display, weston, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
  }
  XCloseDisplay(display);
  return weston != None;
}

}  // namespace test_support
