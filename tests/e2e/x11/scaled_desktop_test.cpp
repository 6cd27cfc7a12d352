// The viewer on a HiDPI X desktop, 2048 x 1536 at scale 2, told as a plain
// session tells it (Xft.dpi in the X resources) and as GNOME's and KDE's
// settings daemons do (XSETTINGS, served here by xsettingsd): its window
// twice its size, the picture filling it, and mouse look turning by the
// same angle per inch of the mouse as at 96 dpi.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "harness/processes/child_process.h"
#include "tests/e2e/common/scaled_window.h"
#include "tests/e2e/common/viewer_fixture.h"

// Last: Xlib's macros (None, Bool) would clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace {

using e2e::kScale;
using e2e::Program_Pixels;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
// The caption of the question that follows a refused full-screen mode.
constexpr char kFallbackQuestion[] = "OPENGL";

// How the scale is told.
enum class Told { kXftDpiResource, kXsettingsScalingFactor };

struct Scale_Case {
  const char* name;
  Told told;
};
std::ostream& operator<<(std::ostream& out, const Scale_Case& c) {
  return out << c.name;
}

// Xft.dpi: 192 in the X resources, set by `xrdb` as a session's start-up
// sets it. The caller keeps a connection open: Xvfb forgets the root's
// properties when its last client goes.
bool Tell_Xft_Dpi_192() {
  return std::system("echo 'Xft.dpi: 192' | xrdb -merge") == 0;
}

class ScaledDesktopTest : public e2e::Viewer_Fixture,
                          public ::testing::WithParamInterface<Scale_Case> {
 protected:
  void TearDown() override {
    viewer_.reset();
    settings_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // A desktop at scale 2, told as the case says. A connection of the
  // test's own stays open meanwhile: Xvfb forgets the root's properties
  // when its last client goes.
  void Start_Scaled_Desktop() {
    ASSERT_NO_FATAL_FAILURE(Start_Xvfb("2048x1536x24"));
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    if (GetParam().told == Told::kXftDpiResource) {
      ASSERT_TRUE(Tell_Xft_Dpi_192()) << "xrdb failed";
      return;
    }
    ASSERT_NO_FATAL_FAILURE(Start_Xsettingsd());
  }

  void Start_Xsettingsd() {
    const std::string config = testing::TempDir() + "quarnel-xsettingsd.conf";
    std::ofstream(config) << "Gdk/WindowScalingFactor 2\n"
                          << "Xft/DPI " << 96 * 1024 << "\n";
    settings_ = std::make_unique<harness::Child_Process>(
        std::vector<std::string>{"xsettingsd", "-c", config});
    ASSERT_GT(settings_->pid(), 0) << "xsettingsd did not start";
    // Served once the manager owns its selection.
    const Atom selection = XInternAtom(display_, "_XSETTINGS_S0", False);
    ASSERT_TRUE(e2e::Poll(5, [&] {
      return XGetSelectionOwner(display_, selection) != None;
    })) << "xsettingsd never took _XSETTINGS_S0";
  }

  Display* display_ = nullptr;
  std::unique_ptr<harness::Child_Process> settings_;
};

TEST_P(ScaledDesktopTest, TheWindowIsTwiceAsLargeAndTheViewerDrawsAllOfIt) {
  ASSERT_NO_FATAL_FAILURE(Start_Scaled_Desktop());
  ASSERT_NO_FATAL_FAILURE(
      Start_Viewer_Answering(kViewer, "Escape", Box_Keys::kTyped));  // No
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  EXPECT_EQ(window_->x, 0);
  EXPECT_EQ(window_->y, 0);
  EXPECT_EQ(window_->width, 640 * kScale);
  EXPECT_EQ(window_->height, 480 * kScale);

  const e2e::Screenshot shot = e2e::Take_Screenshot();
  ASSERT_EQ(shot.width, 2048);
  const test_support::View view = test_support::Start_View();
  const auto report =
      test_support::Compare_With_Model(view, Program_Pixels(shot, *window_));
  EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
  EXPECT_GT(report.Matched(Surface::kSky), 1000);
  EXPECT_GT(report.Matched(Surface::kSphere), 500);
  const auto grid =
      test_support::Check_Grid_Rows(view, Program_Pixels(shot, *window_));
  EXPECT_TRUE(grid.empty()) << Listed(grid);
  const auto uneven = e2e::Uneven_Squares(shot, *window_);
  EXPECT_TRUE(uneven.empty()) << Listed(uneven);

  // The program put the cursor at its (320, 240): the window's centre.
  const e2e::Point cursor = e2e::Cursor_Position();
  EXPECT_EQ(cursor.x, 320 * kScale);
  EXPECT_EQ(cursor.y, 240 * kScale);
}

// The box as shown: drawn, not just mapped.
void Expect_Box_At_Scale_2(const e2e::Window_Info& box) {
  e2e::Sleep(0.3);
  e2e::Expect_Box_At_Scale_2(e2e::Take_Screenshot(), box);
}

// Both questions at scale 2, each answered with Return, their first button.
// Xvfb changes no mode: Yes to full-screen brings the fallback question, and
// Yes there a window.
TEST_P(ScaledDesktopTest, TheQuestionsAreTwiceAsLargeAndReturnAnswersYes) {
  ASSERT_NO_FATAL_FAILURE(Start_Scaled_Desktop());
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  ASSERT_TRUE(e2e::Poll(10, [&] { return e2e::Is_Viewable(*question_); }));
  Expect_Box_At_Scale_2(*e2e::Find_Window(e2e::kStartQuestion));
  ASSERT_TRUE(e2e::Type_Key_In(*question_, "Return")) << viewer_->Errors();

  const auto fallback = e2e::Wait_For_Window(kFallbackQuestion);
  ASSERT_TRUE(fallback) << viewer_->Errors();
  ASSERT_TRUE(e2e::Poll(10, [&] { return e2e::Is_Viewable(*fallback); }));
  Expect_Box_At_Scale_2(*e2e::Find_Window(kFallbackQuestion));
  ASSERT_TRUE(e2e::Type_Key_In(*fallback, "Return")) << viewer_->Errors();

  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  EXPECT_EQ(window_->width, 640 * kScale);
  EXPECT_EQ(window_->height, 480 * kScale);
}

// An inch of the mouse is 192 of the desktop's pixels here and 96 at
// 96 dpi: it turns the view alike. 200 pixels right and 100 up are 100
// and 50 of the program's: a turn of 0.1 radian to the right, and the view
// point raised by 2 x 0.05 units.
TEST_P(ScaledDesktopTest, MouseLookTurnsAsFarPerInchAsAt96Dpi) {
  ASSERT_NO_FATAL_FAILURE(Start_Scaled_Desktop());
  ASSERT_NO_FATAL_FAILURE(
      Start_Viewer_Answering(kViewer, "Escape", Box_Keys::kTyped));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  ASSERT_TRUE(e2e::Xdotool("mousemove 840 380"));
  e2e::Sleep(0.5);
  const e2e::Point cursor = e2e::Cursor_Position();
  EXPECT_EQ(cursor.x, 320 * kScale);
  EXPECT_EQ(cursor.y, 240 * kScale);

  test_support::View turned = test_support::Start_View();
  turned.centre = {5 * std::sin(0.1), 2.5 + 0.1, 5 - 5 * std::cos(0.1)};
  const auto report = test_support::Compare_With_Model(
      turned, Program_Pixels(e2e::Take_Screenshot(), *window_));
  EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
  EXPECT_GT(report.Matched(Surface::kSphere), 500);
}

INSTANTIATE_TEST_SUITE_P(
    Told, ScaledDesktopTest,
    ::testing::Values(Scale_Case{"xft_dpi_resource", Told::kXftDpiResource},
                      Scale_Case{"xsettings_scaling_factor",
                                 Told::kXsettingsScalingFactor}),
    [](const ::testing::TestParamInfo<Scale_Case>& info) {
      return std::string(info.param.name);
    });

// On Xorg, whose modes change: full-screen is the viewer's 640 x 480 mode,
// not scaled, and F1 back to a window shows it at scale 2 again.
class ScaledXorgTest : public e2e::Viewer_Fixture {
 protected:
  void TearDown() override {
    viewer_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // Xft.dpi 192, on a connection of the test's own that stays open: the
  // server forgets the root's properties when its last client goes.
  void Tell_Scale_2() {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    ASSERT_TRUE(Tell_Xft_Dpi_192()) << "xrdb failed";
  }

  Display* display_ = nullptr;
};

TEST_F(ScaledXorgTest, FullscreenIsTheModeUnscaledAndF1ComesBackScaled) {
  Start_Xorg(harness::Xorg_Desktop::kHiDpi);
  if (Stopped()) return;
  ASSERT_TRUE(e2e::Wait_For_Mode({2048, 1536}));
  ASSERT_NO_FATAL_FAILURE(Tell_Scale_2());
  ASSERT_NO_FATAL_FAILURE(
      Start_Viewer_Answering(kViewer, "Escape", Box_Keys::kTyped));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  EXPECT_EQ(window_->width, 640 * kScale);
  EXPECT_EQ(window_->height, 480 * kScale);

  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode(e2e::kViewerMode));
  EXPECT_EQ(window_->x, 0);
  EXPECT_EQ(window_->y, 0);
  EXPECT_EQ(window_->width, 640);
  EXPECT_EQ(window_->height, 480);
  const test_support::View view = test_support::Start_View();
  const auto full = test_support::Compare_With_Model(
      view, e2e::Client_Area(e2e::Take_Screenshot()));
  EXPECT_TRUE(full.mismatches.empty()) << Listed(full.mismatches);
  EXPECT_GT(full.Matched(Surface::kSphere), 500);

  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode({2048, 1536}));
  EXPECT_EQ(window_->width, 640 * kScale);
  EXPECT_EQ(window_->height, 480 * kScale);
  const auto windowed = test_support::Compare_With_Model(
      view, Program_Pixels(e2e::Take_Screenshot(), *window_));
  EXPECT_TRUE(windowed.mismatches.empty()) << Listed(windowed.mismatches);

  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(e2e::Wait_For_Mode({2048, 1536}));
}

// The scales KDE's and Xfce's X11 sessions set (Xft.dpi 120, 144, 168):
// a desktop pixel is a fraction of the program's, so a slow mouse moves
// the program's pointer by less than a pixel at a time.
struct Fractional_Scale {
  int dpi;
  double scale;
};
std::ostream& operator<<(std::ostream& out, const Fractional_Scale& c) {
  return out << c.dpi << " dpi";
}

class FractionalScaleTest
    : public e2e::Viewer_Fixture,
      public ::testing::WithParamInterface<Fractional_Scale> {
 protected:
  void TearDown() override {
    viewer_.reset();
    if (display_) XCloseDisplay(display_);
  }

  // The window's client area, one program pixel at the centre of each of
  // its scaled squares.
  test_support::Pixel_Source Program_Pixels_At_Scale(
      const e2e::Screenshot& shot) const {
    const e2e::Window_Info window = *window_;
    const double scale = GetParam().scale;
    return [&shot, window, scale](int column, int row) {
      return shot.At(window.x + static_cast<int>((column + 0.5) * scale),
                     window.y + static_cast<int>((479 - row + 0.5) * scale));
    };
  }

  // The start view turned right by this many of the program's pixels, a
  // milliradian each, about the eye.
  static test_support::View Turned_By(int program_pixels) {
    test_support::View view = test_support::Start_View();
    const double angle = program_pixels * 0.001;
    view.centre = {5 * std::sin(angle), view.centre.y, 5 - 5 * std::cos(angle)};
    return view;
  }

  void Expect_View(const test_support::View& view) {
    test_support::Frame_Report report;
    e2e::Poll(3, [&] {
      report = test_support::Compare_With_Model(
          view, Program_Pixels_At_Scale(e2e::Take_Screenshot()));
      return report.mismatches.empty();
    });
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 300);
  }

  // Forty moves of one desktop pixel, a frame or more apart.
  static bool Move_Slowly(int step) {
    std::string moves;
    for (int i = 0; i < 40; ++i)
      moves +=
          " mousemove_relative -- " + std::to_string(step) + " 0 sleep 0.04";
    return e2e::Xdotool(moves);
  }

  Display* display_ = nullptr;
};

// Forty 1-pixel moves right turn the view as far as one 40-pixel move
// would: the program's pixels that 40 of the desktop's make, the fraction
// kept for later. Forty back turn it back to the start, exactly, and leave
// the pointer at the window's centre.
TEST_P(FractionalScaleTest, SlowMouseLookAddsUpAndUndoesExactly) {
  const Fractional_Scale& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start_Xvfb("2048x1536x24"));
  display_ = XOpenDisplay(nullptr);
  ASSERT_NE(display_, nullptr);
  ASSERT_EQ(std::system(
                ("echo 'Xft.dpi: " + std::to_string(c.dpi) + "' | xrdb -merge")
                    .c_str()),
            0);
  ASSERT_NO_FATAL_FAILURE(
      Start_Viewer_Answering(kViewer, "Escape", Box_Keys::kTyped));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  ASSERT_EQ(window_->width, std::lround(640 * c.scale));
  const e2e::Point centre = {
      window_->x + static_cast<int>(std::lround(320 * c.scale)),
      window_->y + static_cast<int>(std::lround(240 * c.scale))};
  ASSERT_TRUE(e2e::Poll(3, [&] {
    const e2e::Point cursor = e2e::Cursor_Position();
    return cursor.x == centre.x && cursor.y == centre.y;
  }));

  ASSERT_TRUE(Move_Slowly(1));
  Expect_View(Turned_By(static_cast<int>(std::floor(40 / c.scale))));
  ASSERT_TRUE(Move_Slowly(-1));
  Expect_View(test_support::Start_View());
  const e2e::Point cursor = e2e::Cursor_Position();
  EXPECT_EQ(cursor.x, centre.x);
  EXPECT_EQ(cursor.y, centre.y);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, FractionalScaleTest,
    ::testing::Values(Fractional_Scale{120, 1.25}, Fractional_Scale{144, 1.5},
                      Fractional_Scale{168, 1.75}),
    [](const ::testing::TestParamInfo<Fractional_Scale>& info) {
      return std::to_string(info.param.dpi) + "dpi";
    });

// The text size and the window scale kept apart. GNOME's large text
// (Xft/DPI 144, no window scale) gives boxes of text at 144 dpi, which
// SDL's box cannot draw, and a window at 640 x 480.
class TextScaleTest : public e2e::Viewer_Fixture {
 protected:
  void TearDown() override {
    viewer_.reset();
    settings_.reset();
    if (display_) XCloseDisplay(display_);
  }
  Display* display_ = nullptr;
  std::unique_ptr<harness::Child_Process> settings_;
};

TEST_F(TextScaleTest, LargeTextMakesTheBoxesLargeAndLeavesTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Start_Xvfb("2048x1536x24"));
  display_ = XOpenDisplay(nullptr);
  ASSERT_NE(display_, nullptr);
  const std::string config = testing::TempDir() + "quarnel-large-text.conf";
  std::ofstream(config) << "Gdk/WindowScalingFactor 1\n"
                        << "Xft/DPI " << 144 * 1024 << "\n";
  settings_ = std::make_unique<harness::Child_Process>(
      std::vector<std::string>{"xsettingsd", "-c", config});
  const Atom selection = XInternAtom(display_, "_XSETTINGS_S0", False);
  ASSERT_TRUE(e2e::Poll(5, [&] {
    return XGetSelectionOwner(display_, selection) != None;
  })) << "xsettingsd never took _XSETTINGS_S0";

  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  ASSERT_TRUE(e2e::Poll(10, [&] { return e2e::Is_Viewable(*question_); }));
  e2e::Sleep(0.3);
  const auto box = e2e::Find_Window(e2e::kStartQuestion);
  ASSERT_TRUE(box);
  // At 96 dpi a line of a box's text is 9 to 14 pixels tall and a
  // two-button box some 280 wide: here half as large again.
  const int line = e2e::First_Text_Line_Height(e2e::Take_Screenshot(), *box);
  EXPECT_GE(line, 14) << "the box's text is as at 96 dpi";
  EXPECT_LE(line, 21);
  EXPECT_GE(box->width, 420);
  ASSERT_TRUE(e2e::Type_Key_In(*question_, "Escape")) << viewer_->Errors();
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  EXPECT_EQ(window_->width, 640);
  EXPECT_EQ(window_->height, 480);
}

// A 1024 x 768 primary monitor beside another, at Xft.dpi 192: the window
// at scale 2 would be 1280 x 960, larger than the monitor. It takes the
// largest scale that fits, 1.5, and stays on the primary monitor.
TEST_F(ScaledXorgTest, AScaledWindowNeverOutgrowsThePrimaryMonitor) {
  Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
  if (Stopped()) return;
  ASSERT_EQ(std::system("xrandr --addmode DUMMY1 1024x768 && xrandr --output "
                        "DUMMY1 --mode 1024x768 --pos 1024x0 && xrandr "
                        "--output DUMMY0 --primary"),
            0);
  ASSERT_NO_FATAL_FAILURE(Tell_Scale_2());
  ASSERT_NO_FATAL_FAILURE(
      Start_Viewer_Answering(kViewer, "Escape", Box_Keys::kTyped));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  EXPECT_EQ(window_->width, 960);
  EXPECT_EQ(window_->height, 720);
  EXPECT_GE(window_->x, 0);
  EXPECT_GE(window_->y, 0);
  EXPECT_LE(window_->x + window_->width, 1024);
  EXPECT_LE(window_->y + window_->height, 768);
}

}  // namespace
