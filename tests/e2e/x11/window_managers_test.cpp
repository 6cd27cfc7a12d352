// The viewer under window managers that treat a new window otherwise than
// openbox does, on Xorg with the dummy driver: fluxbox, which maps a window
// inside its frame before the frame, so that a window just shown is mapped
// but not yet viewable; i3, which tiles; and, on two monitors with the
// primary one on the right, window managers as they come that each do
// something of their own to a full-screen window (awesome, herbstluftwm,
// matchbox, xmonad, dwm, bspwm and evilwm). Full-screen, the window must lie
// exactly over the primary monitor: no bar, border or offset. Each case
// starts the viewer several times, since what a window manager does as a
// window appears races with the program: one start proves little.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/common/monitors.h"
#include "tests/e2e/common/other_window.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_manager.h"

namespace {

using e2e::Client_Geometry;
using e2e::kDesktopMode;
using e2e::kViewerMode;
using e2e::Monitor;
using e2e::Size;
using e2e::Window_Info;
using e2e::Window_Manager_Kind;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr int kStarts = 4;

// The window's place, windowed.
enum class Windowed {
  kAsAsked,       // 640 x 480, framed and placed by the window manager
  kWholeMonitor,  // over the primary monitor: i3 tiles a lone window so,
                  // given a configuration without borders or a bar
  kTiled,         // a tile of the window manager's own, on the screen
};

// The X server's monitors.
enum class Monitors {
  kOne,                   // 1024 x 768
  kTwoPrimaryOnTheRight,  // two 1024 x 768 side by side
};

struct Case {
  Window_Manager_Kind window_manager;
  bool fullscreen;  // the start question answered Yes
  Windowed windowed;
  Monitors monitors;
};

constexpr Monitors kOne = Monitors::kOne;
constexpr Monitors kTwo = Monitors::kTwoPrimaryOnTheRight;

const Case kCases[] = {
    {Window_Manager_Kind::kFluxbox, false, Windowed::kAsAsked, kOne},
    {Window_Manager_Kind::kFluxbox, true, Windowed::kAsAsked, kOne},
    {Window_Manager_Kind::kFluxboxNotFocusingNewWindows, false,
     Windowed::kAsAsked, kOne},
    {Window_Manager_Kind::kFluxboxNotFocusingNewWindows, true,
     Windowed::kAsAsked, kOne},
    {Window_Manager_Kind::kI3, false, Windowed::kWholeMonitor, kOne},
    {Window_Manager_Kind::kI3, true, Windowed::kWholeMonitor, kOne},
    {Window_Manager_Kind::kAwesome, false, Windowed::kAsAsked, kTwo},
    {Window_Manager_Kind::kAwesome, true, Windowed::kAsAsked, kTwo},
    {Window_Manager_Kind::kHerbstluftwm, false, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kHerbstluftwm, true, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kMatchbox, false, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kMatchbox, true, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kXmonad, false, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kXmonad, true, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kDwm, false, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kDwm, true, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kBspwm, false, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kBspwm, true, Windowed::kTiled, kTwo},
    {Window_Manager_Kind::kEvilwm, false, Windowed::kAsAsked, kTwo},
    {Window_Manager_Kind::kEvilwm, true, Windowed::kAsAsked, kTwo},
};

// As GoogleTest names a case in its output.
void PrintTo(const Case& c, std::ostream* out) {
  *out << e2e::Name_Of(c.window_manager)
       << (c.fullscreen ? ", full-screen" : ", windowed")
       << (c.monitors == kTwo ? ", two monitors" : "");
}

std::string Case_Name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(e2e::Name_Of(info.param.window_manager)) +
         (info.param.fullscreen ? "_fullscreen" : "_windowed");
}

bool Xrandr(const std::string& arguments) {
  return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The dummy driver's second output lit left of the first, which is made
// primary: the screen's origin is then not the primary monitor's corner.
constexpr int kPrimaryX = 1024;

bool Light_Second_Monitor() {
  return Xrandr("--addmode DUMMY1 1024x768") &&
         Xrandr("--addmode DUMMY1 640x480") &&
         Xrandr("--output DUMMY1 --mode 1024x768 --pos 1024x0 --primary");
}

// Both monitors, the primary at this mode.
std::vector<Monitor> Two_Monitors(Size primary_mode) {
  return {
      {"DUMMY0", 0, 0, kDesktopMode.width, kDesktopMode.height, false},
      {"DUMMY1", kPrimaryX, 0, primary_mode.width, primary_mode.height, true}};
}

// The primary monitor: RandR's primary, or the one at the screen's origin.
std::optional<Monitor> Primary_Monitor() {
  std::optional<Monitor> primary;
  for (const Monitor& monitor : e2e::Monitors())
    if (monitor.primary || (!primary && monitor.x == 0 && monitor.y == 0))
      primary = monitor;
  return primary;
}

bool Lies_Over(const Client_Geometry& window, const Monitor& monitor) {
  return window.x == monitor.x && window.y == monitor.y &&
         window.width == monitor.width && window.height == monitor.height &&
         window.border == 0;
}

// The window's inside in the screenshot, rows counted from the bottom as
// in GL, whatever its size.
test_support::Pixel_Source Window_Area(const e2e::Screenshot& shot,
                                       const Client_Geometry& window) {
  return [&shot, window](int column, int row) {
    return shot.At(window.x + column, window.y + window.height - 1 - row);
  };
}

// Lines the viewer writes when the X server refused one of its requests,
// or Xlib's own when no handler took the error.
bool Tells_Of_X_Errors(const std::string& errors) {
  return errors.find("carrying on") != std::string::npos ||
         errors.find("X Error") != std::string::npos;
}

class WindowManagersTest : public e2e::Viewer_Fixture,
                           public ::testing::WithParamInterface<Case> {
 protected:
  // The X server with the case's monitors, the pointer where the viewer
  // holds it, so that its first frame turns nothing.
  void Start_Desktop() {
    if (GetParam().monitors == kOne) {
      Start_Xorg();
      return;
    }
    Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
    if (Stopped()) return;
    ASSERT_TRUE(Light_Second_Monitor());
    ASSERT_TRUE(Wait_For_Mode(kDesktopMode)) << e2e::Described(e2e::Monitors());
  }

  // The primary monitor at this mode, the other as it was.
  bool Wait_For_Mode(Size mode) {
    if (GetParam().monitors == kOne) return e2e::Wait_For_Mode(mode);
    return e2e::Poll(5, [&] { return e2e::Monitors() == Two_Monitors(mode); });
  }

  Monitor Primary() {
    const std::optional<Monitor> primary = Primary_Monitor();
    return primary ? *primary : Monitor{"none", 0, 0, 0, 0, false};
  }

  // Whether the window is where this mode puts it: full-screen exactly over
  // the primary monitor; windowed, as the case says.
  bool Placed(const Client_Geometry& window, bool fullscreen) {
    const Windowed windowed = GetParam().windowed;
    if (fullscreen || windowed == Windowed::kWholeMonitor)
      return Lies_Over(window, Primary());
    if (windowed == Windowed::kAsAsked)
      return window.width == kViewerMode.width &&
             window.height == kViewerMode.height;
    const Size screen = e2e::Screen_Size();
    return window.x >= 0 && window.y >= 0 && window.width > 0 &&
           window.height > 0 && window.x + window.width <= screen.width &&
           window.y + window.height <= screen.height;
  }

  // The viewer's window as it is in this mode, placed as above once the
  // window manager has placed it, shown, drawn, with the keyboard focus,
  // and showing the start view the scene model computes for its size.
  void Expect_Window_Shows_Scene(bool fullscreen) {
    auto window = e2e::Wait_For_Window(e2e::kTitle);
    ASSERT_TRUE(window) << viewer_->Errors();
    if (!fullscreen && GetParam().windowed == Windowed::kAsAsked) {
      // Framing moves the client area: look for it only once framed.
      ASSERT_TRUE(e2e::Wait_Until_Framed(*window));
    }
    std::optional<Client_Geometry> geometry;
    window = e2e::Wait_For_Window_That(e2e::kTitle, [&](const Window_Info& w) {
      geometry = e2e::Geometry_Of(w);
      return geometry && Placed(*geometry, fullscreen) && e2e::Is_Viewable(w);
    });
    ASSERT_TRUE(window && geometry) << viewer_->Errors();
    EXPECT_TRUE(Placed(*geometry, fullscreen))
        << "the window is at " << *geometry << "; the primary monitor is "
        << Primary() << "; " << e2e::Described(e2e::Monitors());
    EXPECT_TRUE(e2e::Is_Viewable(*window));
    EXPECT_TRUE(e2e::Poll(5, [&] { return e2e::Has_Focus(*viewer_); }))
        << "the viewer's window has no keyboard focus; " << viewer_->Errors();

    // The place read anew with each look: a tiling window manager may still
    // be settling its tiles.
    test_support::Frame_Report report;
    e2e::Poll(5, [&] {
      geometry = e2e::Geometry_Of(*window);
      if (!geometry) return false;
      test_support::View view = test_support::Start_View();
      view.width = geometry->width;
      view.height = geometry->height;
      const e2e::Screenshot shot = e2e::Take_Screenshot();
      report =
          test_support::Compare_With_Model(view, Window_Area(shot, *geometry));
      return report.mismatches.empty();
    });
    EXPECT_TRUE(report.mismatches.empty())
        << "the window at " << *geometry << "\n"
        << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
    EXPECT_GT(report.Matched(Surface::kSky), 1000);
  }

  // One start: the question answered, the window shown with the scene, F1
  // to the other mode and back, and Escape; the desktop's mode comes back
  // and the viewer tells of no X error.
  void Run_Viewer_Once() {
    const bool fullscreen = GetParam().fullscreen;
    const Size start_mode = fullscreen ? kViewerMode : kDesktopMode;
    const Size other_mode = fullscreen ? kDesktopMode : kViewerMode;
    ASSERT_NO_FATAL_FAILURE(
        Start_Viewer_Answering(kViewer, fullscreen ? "Return" : "Escape"));
    ASSERT_TRUE(Wait_For_Mode(start_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(fullscreen));

    ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    EXPECT_TRUE(Wait_For_Mode(other_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(!fullscreen));
    ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    EXPECT_TRUE(Wait_For_Mode(start_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(fullscreen));

    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
    EXPECT_TRUE(Wait_For_Mode(kDesktopMode));
    EXPECT_FALSE(Tells_Of_X_Errors(viewer_->Errors())) << viewer_->Errors();
  }
};

TEST_P(WindowManagersTest, StartsShowsTheSceneSwitchesAndEnds) {
  ASSERT_NO_FATAL_FAILURE(Start_Desktop());
  if (Stopped()) return;
  const e2e::Window_Manager window_manager(GetParam().window_manager);
  ASSERT_EQ(window_manager.problem(), "");
  const int primary_x = GetParam().monitors == kTwo ? kPrimaryX : 0;
  for (int start = 1; start <= kStarts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start) + " of " +
                 std::to_string(kStarts));
    ASSERT_TRUE(
        e2e::Xdotool("mousemove " + std::to_string(primary_x + 320) + " 240"));
    Run_Viewer_Once();
    viewer_.reset();
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowManagersTest, ::testing::ValuesIn(kCases),
                         Case_Name);

// awesome leaves the full-screen window below its bar, so the window is out
// of its hands; awesome floats another program's window at its own size,
// so the viewer stays in view beside it. Switched away from, the viewer
// gives the desktop its mode back and steps below the other windows; a
// click on it takes the keyboard and the mode again, over the monitor, and
// the picture is drawn there again.
class OutOfWindowManagersHandsTest : public e2e::Viewer_Fixture {};

TEST_F(OutOfWindowManagersHandsTest,
       SwitchedAwayItStepsBelowAndAClickBringsItBack) {
  Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
  if (Stopped()) return;
  ASSERT_TRUE(Light_Second_Monitor());
  const auto monitors_at = [](Size mode) {
    return e2e::Poll(5, [&] { return e2e::Monitors() == Two_Monitors(mode); });
  };
  ASSERT_TRUE(monitors_at(kDesktopMode));
  const e2e::Window_Manager window_manager(Window_Manager_Kind::kAwesome);
  ASSERT_EQ(window_manager.problem(), "");
  ASSERT_TRUE(
      e2e::Xdotool("mousemove " + std::to_string(kPrimaryX + 320) + " 240"));
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Return"));
  ASSERT_TRUE(monitors_at(kViewerMode)) << viewer_->Errors();
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());

  // Another program's window on the other monitor takes the focus.
  e2e::Other_Window other(100, 300, 300, 200);
  ASSERT_EQ(other.problem(), "");
  ASSERT_TRUE(other.Take_Focus());
  EXPECT_TRUE(monitors_at(kDesktopMode)) << e2e::Described(e2e::Monitors());
  EXPECT_FALSE(e2e::Has_Focus(*viewer_));

  // Its window, below the other windows, still shows beside the other
  // program's (which awesome puts in the free space's top-left corner, of
  // the screen the pointer is on): a click there brings it back.
  ASSERT_TRUE(e2e::Xdotool("mousemove " + std::to_string(kPrimaryX + 600) +
                           " 400 click 1"));
  EXPECT_TRUE(e2e::Poll(5, [&] { return e2e::Has_Focus(*viewer_); }))
      << "the viewer's window has no keyboard focus; " << viewer_->Errors();
  EXPECT_TRUE(monitors_at(kViewerMode)) << e2e::Described(e2e::Monitors());
  const auto window = e2e::Find_Window(e2e::kTitle);
  ASSERT_TRUE(window);
  const auto geometry = e2e::Geometry_Of(*window);
  ASSERT_TRUE(geometry);
  EXPECT_TRUE(Lies_Over(*geometry, Two_Monitors(kViewerMode)[1]))
      << "the window is at " << *geometry;
  // Drawn there again: the sphere's colour fills its middle.
  EXPECT_TRUE(e2e::Poll(5, [&] {
    return e2e::Violet_Pixels(e2e::Take_Screenshot(), *window) > 10000;
  })) << viewer_->Errors();

  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(monitors_at(kDesktopMode));
  EXPECT_FALSE(Tells_Of_X_Errors(viewer_->Errors())) << viewer_->Errors();
}

}  // namespace
