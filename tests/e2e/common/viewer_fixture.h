// What the end-to-end tests share: a private X server, the viewer started
// on it with its first question answered, and a check of how it ended.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "harness/x_servers/xorg_server.h"
#include "harness/x_servers/xvfb_server.h"
#include "tests/e2e/common/viewer_process.h"
#include "tests/e2e/common/x_desktop.h"
#include "tests/support/pictures/frame_checks.h"

namespace e2e {

inline constexpr char kTitle[] = "Quarnel - By Dobrisk";
inline constexpr char kStartQuestion[] = "Start FullScreen?";
// The desktop's mode in the tests' X servers, and the one the viewer asks
// for.
inline constexpr Size kDesktopMode = {1024, 768};
inline constexpr Size kViewerMode = {640, 480};

// The 640 x 480 client area whose top-left corner is at (left, top) on the
// screen, rows counted from the bottom as in GL.
test_support::Pixel_Source Client_Area(const Screenshot& shot, int left = 0,
                                       int top = 0);

// Whether the viewer's window has the keyboard focus: keys go there.
bool Has_Focus(const Viewer_Process& viewer);

// Starts another viewer with this command, beside the fixture's, and
// answers its start question with the key; null, with the failure recorded,
// when the question never went.
std::unique_ptr<Viewer_Process> Start_Answering(
    const std::vector<std::string>& command, const std::string& key);

class Viewer_Fixture : public ::testing::Test {
 protected:
  // A private Xvfb with this screen, as DISPLAY, the pointer where the
  // viewer holds it, so that its first frame turns nothing.
  void Start_Xvfb(const std::string& screen = "1024x768x24");
  // A private Xorg with the dummy driver, as DISPLAY, the pointer as above;
  // with one monitor, once it shows the desktop's 1024 x 768. Skips the
  // test, saying why, where Xorg cannot run: the caller returns when
  // Stopped().
  void Start_Xorg(
      harness::Xorg_Desktop desktop = harness::Xorg_Desktop::kOneMonitor);
  bool Stopped() const { return IsSkipped() || HasFatalFailure(); }

  // Starts the command and waits for the viewer's start question.
  void Start_Viewer(const std::vector<std::string>& command,
                    double seconds = 10);
  // Starts it and answers the question with this key, once the question
  // has taken it: sent to the box's window, or typed where the box takes
  // the keyboard's focus (GTK's, on a scaled desktop).
  enum class Box_Keys { kSentToBox, kTyped };
  void Start_Viewer_Answering(const std::vector<std::string>& command,
                              const std::string& key,
                              Box_Keys keys = Box_Keys::kSentToBox);
  // Waits for the viewer's window and for its first frames.
  void Wait_Until_Window_Drawn(double seconds = 10);
  // The same where a compositor may still be placing the window and the
  // screen is seen through `shoot` (a compositor's own capture): the
  // window's place is read anew with each look.
  void Wait_Until_Placed_Window_Drawn(const std::function<Screenshot()>& shoot);

  // F1 makes the viewer's window anew: waits until the new one has the
  // keyboard and shows its picture, so that the next key reaches it.
  void Switch_With_F1();

  void Expect_Exit_Code(int expected, double seconds = 10);

  // The X server goes after the viewer: members go in reverse order.
  std::unique_ptr<harness::Xvfb_Server> xvfb_;
  std::unique_ptr<harness::Xorg_Server> xorg_;
  std::unique_ptr<Viewer_Process> viewer_;
  std::optional<Window_Info> question_;
  std::optional<Window_Info> window_;
};

}  // namespace e2e
