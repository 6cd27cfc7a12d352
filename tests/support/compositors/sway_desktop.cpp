// sway, headless, with wlroots' software renderer. Sway refuses to run as
// root, so it runs as the unprivileged user "nobody", and lets root's
// clients (the test, the viewer) into its XWayland.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/processes/child_process.h"
#include "harness/processes/poll.h"
#include "tests/support/compositors/compositor_kinds.h"
#include "tests/support/compositors/wayland_input.h"

namespace test_support {

namespace {

constexpr uid_t kNobody = 65534;

// Sway tiles the viewer's window over the whole screen: another program's
// window beside it would shrink it or cover part of its picture. Tests'
// other program floats instead, a borderless pixel in the screen's corner,
// over the viewer's frame.
constexpr char kOtherProgramRule[] =
    "floating_minimum_size 1 x 1\n"
    "for_window [title=\"Other program\"] floating enable, border none, "
    "resize set 1 1, move absolute position 1023 767\n";

// The viewer's own Wayland window (SDL's wayland driver, its app_id the
// menu entry's) floats at the size it asks for, where the tests find it by
// its picture; its X window (which has a class, not an app_id) is tiled.
constexpr char kNativeViewerRule[] =
    "for_window [app_id=\"quarnel\" shell=\"xdg_shell\"] floating enable, "
    "border none\n";

class Sway_Desktop : public Compositor_Desktop {
 public:
  Sway_Desktop() {
    if (!failure().empty()) return;
    if (chown(runtime_dir_.c_str(), kNobody, kNobody) != 0) {
      Fail("cannot give the runtime folder to nobody");
      return;
    }
    // Sway gives its seat a configuration of its own when the first input
    // device comes, and holds pointers to windows (pointer constraints) only
    // on a configured seat. The virtual pointer brings none, so the seat is
    // declared here as sway declares it for a real mouse.
    const std::string config = runtime_dir_ + "/config";
    std::ofstream(config) << "output HEADLESS-1 resolution " << kWidth << "x"
                          << kHeight << "\n"
                          << "seat seat0 fallback true\n"
                          << kOtherProgramRule << kNativeViewerRule
                          << "exec xhost +si:localuser:root\n";
    harness::Child_Setup options =
        Program_Setup({{"XDG_RUNTIME_DIR", runtime_dir_},
                       {"HOME", runtime_dir_},
                       {"WLR_BACKENDS", "headless"},
                       {"WLR_LIBINPUT_NO_DEVICES", "1"},
                       {"WLR_RENDERER", "pixman"}});
    options.user = kNobody;
    const pid_t sway = children_.Start({"sway", "-c", config}, options);
    if (!Wait_For_Xwayland(sway)) return;
    socket_ = Wayland_Socket_In(runtime_dir_);
    input_ = std::make_unique<Wayland_Input>(runtime_dir_ + "/" + socket_);
    if (!input_->failure().empty()) Fail(input_->failure());
  }

  Rgb_Image Capture() override {
    std::istringstream ppm(harness::Output_Of(
        "XDG_RUNTIME_DIR=" + runtime_dir_ + " WAYLAND_DISPLAY=" + socket_ +
        " grim -c -t ppm - 2>/dev/null"));
    return Read_Ppm(ppm);
  }

  bool Move_Pointer(int dx, int dy) override { return input_->Move(dx, dy); }

  // Sway offers no virtual keyboard that Debian ships the protocol of: keys
  // go to XWayland's focused window through XTEST, which is where sway's
  // own keyboard focus puts them too.
  bool Press_Key(const std::string& key) override {
    const std::string command = "DISPLAY=" + xwayland().display +
                                " xdotool key " + key + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

 private:
  std::string socket_;
  std::unique_ptr<Wayland_Input> input_;
};

}  // namespace

std::unique_ptr<Compositor_Desktop> Start_Sway() {
  return std::make_unique<Sway_Desktop>();
}

}  // namespace test_support
