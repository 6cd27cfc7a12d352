// The viewer under window managers that treat a new window otherwise than
// openbox does, on Xorg with the dummy driver: fluxbox, which maps a window
// inside its frame before the frame, so that a window just shown is mapped
// but not yet viewable, and i3, which tiles. Each case starts the viewer
// several times, since what a window manager does as a window appears
// races with the program: one start proves little.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_manager.h"

namespace {

using e2e::kDesktopMode;
using e2e::kViewerMode;
using e2e::Size;
using e2e::Window_Info;
using e2e::Window_Manager_Kind;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr int kStarts = 4;

struct Case {
  Window_Manager_Kind window_manager;
  bool fullscreen;  // the start question answered Yes
  // The client area a window gets, windowed. The viewer asks for 640 x 480;
  // i3, given a configuration without borders or a bar, tiles a lone
  // window over the whole monitor.
  Size windowed;
  bool tiles;  // the window manager decides the windowed window's place
};

const Case kCases[] = {
    {Window_Manager_Kind::kFluxbox, false, kViewerMode, false},
    {Window_Manager_Kind::kFluxbox, true, kViewerMode, false},
    {Window_Manager_Kind::kFluxboxNotFocusingNewWindows, false, kViewerMode,
     false},
    {Window_Manager_Kind::kFluxboxNotFocusingNewWindows, true, kViewerMode,
     false},
    {Window_Manager_Kind::kI3, false, kDesktopMode, true},
    {Window_Manager_Kind::kI3, true, kDesktopMode, true},
};

// As GoogleTest names a case in its output.
void PrintTo(const Case& c, std::ostream* out) {
  *out << e2e::Name_Of(c.window_manager)
       << (c.fullscreen ? ", full-screen" : ", windowed");
}

std::string Case_Name(const ::testing::TestParamInfo<Case>& info) {
  return std::string(e2e::Name_Of(info.param.window_manager)) +
         (info.param.fullscreen ? "_fullscreen" : "_windowed");
}

// The window's area of the screenshot, rows counted from the bottom as in
// GL, whatever its size.
test_support::Pixel_Source Window_Area(const e2e::Screenshot& shot,
                                       const Window_Info& window) {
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
  // The viewer's window as it is in this mode: full-screen over the
  // monitor's 640 x 480, or windowed at the size the case gives, framed
  // where the window manager frames it; shown, drawn, with the keyboard
  // focus, and showing the start view the scene model computes for its
  // size.
  void Expect_Window_Shows_Scene(bool fullscreen) {
    const Case& c = GetParam();
    const Size size = fullscreen ? kViewerMode : c.windowed;
    auto window = e2e::Wait_For_Window(e2e::kTitle);
    ASSERT_TRUE(window) << viewer_->Errors();
    if (!fullscreen && !c.tiles) {
      // Framing moves the client area: look for it only once framed.
      ASSERT_TRUE(e2e::Wait_Until_Framed(*window));
    }
    window = e2e::Wait_For_Window_That(e2e::kTitle, [&](const Window_Info& w) {
      return w.width == size.width && w.height == size.height &&
             e2e::Is_Viewable(w);
    });
    ASSERT_TRUE(window) << viewer_->Errors();
    EXPECT_EQ(window->width, size.width);
    EXPECT_EQ(window->height, size.height);
    if (fullscreen || c.tiles) {
      EXPECT_EQ(window->x, 0);
      EXPECT_EQ(window->y, 0);
    }
    EXPECT_TRUE(e2e::Is_Viewable(*window));
    EXPECT_TRUE(e2e::Poll(5, [&] { return e2e::Has_Focus(*viewer_); }))
        << "the viewer's window has no keyboard focus; " << viewer_->Errors();

    test_support::View view = test_support::Start_View();
    view.width = window->width;
    view.height = window->height;
    test_support::Frame_Report report;
    e2e::Poll(5, [&] {
      const e2e::Screenshot shot = e2e::Take_Screenshot();
      report =
          test_support::Compare_With_Model(view, Window_Area(shot, *window));
      return report.mismatches.empty();
    });
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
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
    ASSERT_TRUE(e2e::Wait_For_Mode(start_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(fullscreen));

    ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    EXPECT_TRUE(e2e::Wait_For_Mode(other_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(!fullscreen));
    ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    EXPECT_TRUE(e2e::Wait_For_Mode(start_mode)) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Expect_Window_Shows_Scene(fullscreen));

    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
    EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
    EXPECT_FALSE(Tells_Of_X_Errors(viewer_->Errors())) << viewer_->Errors();
  }
};

TEST_P(WindowManagersTest, StartsShowsTheSceneSwitchesAndEnds) {
  Start_Xorg();
  if (Stopped()) return;
  const e2e::Window_Manager window_manager(GetParam().window_manager);
  ASSERT_EQ(window_manager.problem(), "");
  for (int start = 1; start <= kStarts; ++start) {
    SCOPED_TRACE("start " + std::to_string(start) + " of " +
                 std::to_string(kStarts));
    // Where the viewer holds the pointer, so that its first frame turns
    // nothing.
    ASSERT_TRUE(e2e::Xdotool("mousemove 320 240"));
    Run_Viewer_Once();
    viewer_.reset();
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowManagersTest, ::testing::ValuesIn(kCases),
                         Case_Name);

}  // namespace
