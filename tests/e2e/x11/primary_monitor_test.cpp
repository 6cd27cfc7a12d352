// The viewer on a desktop of two monitors side by side (Xorg with the dummy
// driver), with the primary one on either side. As on Windows, the screen's
// origin is the primary monitor's top-left corner: the window opens there,
// the pointer is held at (320, 240) from there, and full-screen changes the
// primary monitor's mode alone. However the viewer ends, both monitors are
// as they were.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "harness/x_servers/xorg_server.h"
#include "tests/e2e/common/monitors.h"
#include "tests/e2e/common/viewer_fixture.h"

namespace {

using e2e::Described;
using e2e::Monitor;
using e2e::Monitors;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};

bool Wait_For_Monitors(const std::vector<Monitor>& expected,
                       double seconds = 5) {
  return e2e::Poll(seconds, [&] { return Monitors() == expected; });
}

// The two monitors, and which one is primary.
struct Arrangement {
  const char* name;
  const char* primary_output;
  int primary_x;  // the primary monitor's left edge on the X screen
  int other_x;
};

const Arrangement kArrangements[] = {
    {"primary on the right", "DUMMY1", 1024, 0},
    {"primary on the left", "DUMMY0", 0, 1024},
};

bool Xrandr(const std::string& arguments) {
  return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

class PrimaryMonitorTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
    if (Stopped()) return;
    // The dummy driver's second output, beside the first.
    ASSERT_TRUE(Xrandr("--addmode DUMMY1 1024x768"));
    ASSERT_TRUE(Xrandr("--addmode DUMMY1 640x480"));
    ASSERT_TRUE(Xrandr("--output DUMMY1 --mode 1024x768 --pos 1024x0"));
  }

  // Arranges the monitors; the pointer goes where the viewer holds it, so
  // that its first frame turns nothing.
  void Arrange(const Arrangement& arrangement) {
    ASSERT_TRUE(Xrandr(std::string("--output ") + arrangement.primary_output +
                       " --primary"));
    ASSERT_TRUE(Wait_For_Monitors(Desktop(arrangement)))
        << Described(Monitors());
    ASSERT_TRUE(e2e::Xdotool(
        "mousemove " + std::to_string(arrangement.primary_x + 320) + " 240"));
  }

  // Both monitors at the desktop's mode, as arranged.
  static std::vector<Monitor> Desktop(const Arrangement& arrangement) {
    return With_Primary_At(arrangement, 1024, 768);
  }
  // The primary monitor at this mode, the other as it was.
  static std::vector<Monitor> With_Primary_At(const Arrangement& arrangement,
                                              int width, int height) {
    const bool right = arrangement.primary_x > 0;
    const Monitor primary = {arrangement.primary_output,
                             arrangement.primary_x,
                             0,
                             width,
                             height,
                             true};
    const Monitor other = {
        right ? "DUMMY0" : "DUMMY1", arrangement.other_x, 0, 1024, 768, false};
    return right ? std::vector<Monitor>{other, primary}
                 : std::vector<Monitor>{primary, other};
  }

  // The window's client area at the primary's top-left corner, showing the
  // start view.
  void Expect_Window_On_Primary(const Arrangement& arrangement) {
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    EXPECT_EQ(window_->x, arrangement.primary_x);
    EXPECT_EQ(window_->y, 0);
    EXPECT_EQ(window_->width, 640);
    EXPECT_EQ(window_->height, 480);
    const e2e::Screenshot shot = e2e::Take_Screenshot();
    const auto report = test_support::Compare_With_Model(
        test_support::Start_View(),
        e2e::Client_Area(shot, window_->x, window_->y));
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
  }

  // Moved away, the pointer comes back to (320, 240) from the primary's
  // corner.
  void Expect_Pointer_Held_On_Primary(const Arrangement& arrangement) {
    ASSERT_TRUE(e2e::Xdotool(
        "mousemove " + std::to_string(arrangement.other_x + 100) + " 600"));
    const auto held_at = [&] {
      const e2e::Point cursor = e2e::Cursor_Position();
      return cursor.x == arrangement.primary_x + 320 && cursor.y == 240;
    };
    EXPECT_TRUE(e2e::Poll(5, held_at))
        << "the pointer is at " << e2e::Cursor_Position().x << ","
        << e2e::Cursor_Position().y;
  }

  void Quit_With_Escape() {
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
  }
};

TEST_F(PrimaryMonitorTest, WindowedTheWindowAndThePointerAreOnThePrimary) {
  for (const Arrangement& arrangement : kArrangements) {
    SCOPED_TRACE(arrangement.name);
    ASSERT_NO_FATAL_FAILURE(Arrange(arrangement));
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Escape"));  // No
    Expect_Window_On_Primary(arrangement);
    Expect_Pointer_Held_On_Primary(arrangement);
    EXPECT_EQ(Monitors(), Desktop(arrangement));
    ASSERT_NO_FATAL_FAILURE(Quit_With_Escape());
    EXPECT_EQ(Monitors(), Desktop(arrangement));
  }
}

TEST_F(PrimaryMonitorTest, FullscreenChangesThePrimaryAlone) {
  for (const Arrangement& arrangement : kArrangements) {
    SCOPED_TRACE(arrangement.name);
    ASSERT_NO_FATAL_FAILURE(Arrange(arrangement));
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Return"));  // Yes
    EXPECT_TRUE(Wait_For_Monitors(With_Primary_At(arrangement, 640, 480)))
        << Described(Monitors());
    Expect_Window_On_Primary(arrangement);  // covering it
    Expect_Pointer_Held_On_Primary(arrangement);
    ASSERT_NO_FATAL_FAILURE(Quit_With_Escape());
    EXPECT_TRUE(Wait_For_Monitors(Desktop(arrangement)))
        << Described(Monitors());
  }
}

// Killed outright, the viewer cannot restore anything itself: the guardian
// puts every monitor back as it found it.
TEST_F(PrimaryMonitorTest, AfterSigkillTheGuardianRestoresBothMonitors) {
  for (const Arrangement& arrangement : kArrangements) {
    SCOPED_TRACE(arrangement.name);
    ASSERT_NO_FATAL_FAILURE(Arrange(arrangement));
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Return"));  // Yes
    ASSERT_TRUE(Wait_For_Monitors(With_Primary_At(arrangement, 640, 480)))
        << Described(Monitors());
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    viewer_->Signal(SIGKILL);
    Expect_Exit_Code(128 + SIGKILL);
    EXPECT_TRUE(Wait_For_Monitors(Desktop(arrangement)))
        << Described(Monitors());
  }
}

}  // namespace
