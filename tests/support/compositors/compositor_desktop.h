// Private headless Wayland desktops of the kinds people run (sway, GNOME's
// mutter, KDE's KWin), each with its XWayland, for end-to-end tests. Input
// goes in through the compositor's own ways for remote and virtual input,
// and pictures come from the compositor's own screen capture, so a test
// sees what a person at that desktop would.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/compositors/compositor_children.h"

namespace test_support {

enum class Compositor { kSway, kMutter, kKwin };
const char* Name_Of(Compositor compositor);

struct Rgb_Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first
};

// The first Wayland socket in the folder, once the compositor made one.
std::string Wayland_Socket_In(const std::string& folder);

class Compositor_Desktop {
 public:
  // The size of the desktop's one screen, unless the test asks for another.
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  // The desktop's one monitor: its mode's size, and the scale the desktop
  // shows it at.
  struct Monitor {
    int width, height;
    int scale;
  };

  // What is missing to run this compositor here, at this scale; empty when
  // nothing is.
  static std::string Missing(Compositor compositor, int scale = 1);
  // Starts one; failure() says why it is not up.
  static std::unique_ptr<Compositor_Desktop> Start(Compositor compositor);
  // Mutter with this monitor at its scale, in mutter's default layout: X
  // sees the monitor's own pixels, and X programs are told the scale
  // through XSETTINGS, as GNOME's settings daemon tells them.
  static std::unique_ptr<Compositor_Desktop> Start_Mutter(
      const Monitor& monitor);

  virtual ~Compositor_Desktop();
  Compositor_Desktop(const Compositor_Desktop&) = delete;
  Compositor_Desktop& operator=(const Compositor_Desktop&) = delete;

  const std::string& failure() const { return failure_; }
  // The screen's size in X's pixels, which are the capture's too.
  int width() const { return monitor_.width; }
  int height() const { return monitor_.height; }
  // Where X programs run on this desktop, and the authority file they need.
  const Xwayland_Server& xwayland() const { return xwayland_; }
  // What the compositor wrote so far.
  std::string Log() const;
  // The compositor's Wayland socket, a full path as WAYLAND_DISPLAY takes
  // it; empty while it has made none.
  std::string Wayland_Socket() const;
  // Sway's IPC socket, which swaymsg takes; empty elsewhere.
  std::string Ipc_Socket() const;

  // The whole screen as shown, the pointer included; empty when it failed.
  virtual Rgb_Image Capture() = 0;
  // Moves the pointer by this much, as a mouse would.
  virtual bool Move_Pointer(int dx, int dy) = 0;
  // Presses and releases a key, by its X keysym name ("Escape", "Return",
  // "F1", "w").
  virtual bool Press_Key(const std::string& key) = 0;

  // Moves the pointer to this place: into the top-left corner first.
  bool Move_Pointer_To(int x, int y);

  // Kills the compositor with SIGKILL, as a crash ends it.
  bool Kill_Compositor() const;

 protected:
  Compositor_Desktop();
  explicit Compositor_Desktop(const Monitor& monitor);
  // Waits for the XWayland server the compositor starts, and for it to
  // take our connections; the compositor is the one Kill_Compositor ends.
  bool Wait_For_Xwayland(pid_t compositor);
  // How the desktop's own programs start: with these variables set, none
  // of ours that would send them to another display, and their output in
  // the desktop's log.
  harness::Child_Setup Program_Setup(
      const std::vector<std::pair<std::string, std::string>>& environment)
      const;
  void Fail(const std::string& why) {
    if (failure_.empty()) failure_ = why;
  }
  std::string Log_Path() const { return runtime_dir_ + "/compositor.log"; }

  const Monitor monitor_;
  std::string runtime_dir_;
  Desktop_Children children_;

 private:
  Xwayland_Server xwayland_;
  pid_t compositor_ = 0;
  std::string failure_;
};

}  // namespace test_support
