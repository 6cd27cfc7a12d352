// The real viewer on the Wayland desktops people run (sway, GNOME's mutter,
// KDE's KWin), each headless with its XWayland, driven through the
// compositor's own virtual input and watched through its own screen
// capture. One table of cases over the three, where the checks are alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harness/processes/child_process.h"
#include "tests/e2e/common/x_desktop.h"
#include "tests/e2e/common/native_window.h"
#include "tests/e2e/common/other_window.h"
#include "tests/e2e/common/scaled_window.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/support/compositors/compositor_desktop.h"
#include "tests/support/pictures/frame_checks.h"

namespace {

using e2e::kTitle;
using test_support::Compositor;
using test_support::Compositor_Desktop;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr int kWidth = Compositor_Desktop::kWidth;
constexpr int kHeight = Compositor_Desktop::kHeight;

// Where the pointer waits while the viewer starts: a 640 x 480 window
// covers the screen's middle wherever these compositors place it.
constexpr e2e::Point kPointerHome = {kWidth / 2, kHeight / 2};

// A window's area of a screenshot, rows counted from the bottom as in GL.
test_support::Pixel_Source Area_Of(const e2e::Screenshot& shot,
                                   const e2e::Window_Info& window) {
  return [&shot, window](int column, int row) {
    return shot.At(window.x + column, window.y + window.height - 1 - row);
  };
}

// The screen, showing a frame of width x height scaled to fill it.
test_support::Pixel_Source Scaled_To_Screen(const e2e::Screenshot& shot,
                                            int width, int height) {
  return [&shot, width, height](int column, int row) {
    const int x = (2 * column + 1) * shot.width / (2 * width);
    const int y = (2 * (height - 1 - row) + 1) * shot.height / (2 * height);
    return shot.At(x, y);
  };
}

test_support::View Sized_View(int width, int height) {
  test_support::View view = test_support::Start_View();
  view.width = width;
  view.height = height;
  return view;
}

// The start view turned right by `turn` radians, its look-at point raised
// by `raise`: what the mouse's motion of 1000 * turn pixels right and
// 500 * raise up does.
test_support::View Turned(test_support::View view, double turn, double raise) {
  view.centre = {5 * std::sin(turn), 2.5 + raise, 5 - 5 * std::cos(turn)};
  return view;
}

// Near-white pixels around a point: the arrow's body; the scene has no
// such colour.
int White_Pixels_Around(const e2e::Screenshot& shot, e2e::Point at) {
  if (shot.width == 0) return -1;  // no picture came
  int count = 0;
  for (int y = at.y - 4; y < at.y + 28; ++y)
    for (int x = at.x - 4; x < at.x + 28; ++x)
      count += test_support::Near(shot.At(x, y), {255, 255, 255}, 24);
  return count;
}

// What the tests on one compositor's desktop share: the desktop, with X
// programs on its XWayland, its own capture as a screenshot, and the start
// question answered with keys typed on the desktop.
class Compositor_Fixture : public e2e::Viewer_Fixture {
 protected:
  void TearDown() override {
    viewer_.reset();
    desktop_.reset();
    unsetenv("XAUTHORITY");
  }

  // Moves the mouse in steps of at most 100 px, as a hand does.
  void Move_Mouse(int dx, int dy) { Move_Mouse(dx, dy, 100, 0.03); }

  // Moves the mouse in motions of at most `step` px, `pause` seconds apart.
  void Move_Mouse(int dx, int dy, int step, double pause) {
    const int steps = (std::max(std::abs(dx), std::abs(dy)) + step - 1) / step;
    for (int i = 1; i <= steps; ++i) {
      ASSERT_TRUE(
          desktop_->Move_Pointer(dx * i / steps - dx * (i - 1) / steps,
                                 dy * i / steps - dy * (i - 1) / steps));
      e2e::Sleep(pause);
    }
    e2e::Sleep(0.3);
  }

  // Starts the desktop unless something it needs is missing, which skips
  // the test or, where the desktops are required, fails it. The caller
  // returns when Stopped().
  void Start_Desktop(
      const std::string& missing,
      const std::function<std::unique_ptr<Compositor_Desktop>()>& start) {
    // The desktops stage of test.sh installs them: there, one missing is a
    // fault, not a reason to skip.
    if (!missing.empty() && std::getenv("QUARNEL_REQUIRE_DESKTOPS"))
      FAIL() << "missing " << missing;
    if (!missing.empty())
      GTEST_SKIP() << "missing " << missing
                   << "; scripts/install-deps.sh desktops installs them";
    desktop_ = start();
    ASSERT_TRUE(desktop_->failure().empty())
        << desktop_->failure() << "\nthe compositor's log:\n"
        << desktop_->Log();
    // The viewer and the window listing use XWayland's display.
    setenv("DISPLAY", desktop_->xwayland().display.c_str(), 1);
    if (!desktop_->xwayland().authority.empty())
      setenv("XAUTHORITY", desktop_->xwayland().authority.c_str(), 1);
  }

  e2e::Screenshot Screenshot() {
    test_support::Rgb_Image image = desktop_->Capture();
    e2e::Screenshot shot;
    shot.width = image.width;
    shot.height = image.height;
    shot.rgb = std::move(image.rgb);
    return shot;
  }

  // Starts the viewer and answers its first question with a key.
  void Start_Viewer_Typing(const std::string& answer) {
    ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
    ASSERT_NO_FATAL_FAILURE(Answer_Typing(answer));
  }

  // Answers the start question with a key typed on the desktop. The box has
  // the keyboard once the compositor has mapped and focused it, which the
  // box's window does not show: the key is typed again until the box has
  // gone.
  void Answer_Typing(const std::string& answer) {
    bool answered = false;
    for (int tries = 0; tries < 10 && !answered; ++tries) {
      e2e::Sleep(0.5);
      ASSERT_TRUE(desktop_->Press_Key(answer));
      answered = e2e::Wait_Until_Gone(e2e::kStartQuestion, 1);
    }
    ASSERT_TRUE(answered) << "the start question took no key";
  }

  // The viewer's window once the compositor has placed it: the same place
  // and size twice, a moment apart. Sway lists it at 640 x 480 in the
  // corner, shows it there, and only then tiles it.
  std::optional<e2e::Window_Info> Settled_Window() {
    std::optional<e2e::Window_Info> before;
    return e2e::Wait_For_Window_That(
        kTitle, [&before](const e2e::Window_Info& now) {
          const bool same = before && before->x == now.x &&
                            before->y == now.y && before->width == now.width &&
                            before->height == now.height;
          before = now;
          e2e::Sleep(0.3);
          return same;
        });
  }

  // The viewer on the compositor's Wayland itself (SDL's wayland driver),
  // with this X display ("" for none) and, where given, this PATH.
  void Start_Native(const std::string& x_display, const char* path = nullptr) {
    const std::string socket = desktop_->Wayland_Socket();
    ASSERT_FALSE(socket.empty()) << "the compositor made no Wayland socket";
    std::vector<std::pair<std::string, std::string>> environment = {
        {"SDL_VIDEODRIVER", "wayland"},
        {"WAYLAND_DISPLAY", socket},
        // The session's, as Wayland programs have it: GTK's, zenity's
        // among them, look for the compositor there.
        {"XDG_RUNTIME_DIR", socket.substr(0, socket.rfind('/'))},
        {"DISPLAY", x_display}};
    if (path) environment.emplace_back("PATH", path);
    viewer_ = std::make_unique<e2e::Viewer_Process>(kViewer, "", environment);
  }

  // The window shows this view within a few frames. Where it is, it is
  // found once it shows the start view, and kept after that.
  void Expect_Native_Picture(const test_support::View& view) {
    test_support::Frame_Report report;
    std::optional<e2e::Window_Info> place = found_;
    for (int tries = 0; tries < 25; ++tries) {
      const e2e::Screenshot shot = Screenshot();
      if (!found_)
        place = e2e::Window_Showing(shot, test_support::Start_View(),
                                    start_corner_);
      if (place) {
        report = test_support::Compare_With_Model(view, Area_Of(shot, *place));
        if (report.mismatches.empty()) break;
      }
      e2e::Sleep(0.2);
    }
    ASSERT_TRUE(place) << "no sphere on the screen; " << viewer_->Errors();
    EXPECT_TRUE(report.mismatches.empty())
        << "window at (" << place->x << "," << place->y << ")\n"
        << Listed(report.mismatches);
    if (report.mismatches.empty()) found_ = place;
  }

  const e2e::Sphere_Corner start_corner_ =
      e2e::Model_Sphere_Corner(test_support::Start_View());
  std::optional<e2e::Window_Info> found_;

  std::unique_ptr<Compositor_Desktop> desktop_;
};

class DesktopsTest : public Compositor_Fixture,
                     public ::testing::WithParamInterface<Compositor> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start_Desktop(
        Compositor_Desktop::Missing(GetParam()),
        [this] { return Compositor_Desktop::Start(GetParam()); }));
    if (Stopped()) return;
    ASSERT_TRUE(desktop_->Move_Pointer_To(kPointerHome.x, kPointerHome.y));
  }

  void Start_Windowed() {
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Typing("Escape"));  // No
    ASSERT_NO_FATAL_FAILURE(
        Wait_Until_Placed_Window_Drawn([this] { return Screenshot(); }));
    window_ = Settled_Window();
    ASSERT_TRUE(window_) << "the window is gone";
    std::printf("%s: window at (%d,%d), %dx%d\n", Name_Of(GetParam()),
                window_->x, window_->y, window_->width, window_->height);
  }

  // The window (or, with `on_screen`, the whole screen scaled from the
  // view's size) shows this view, within a few frames.
  void Expect_Picture(const test_support::View& view, bool on_screen = false,
                      int least_sphere = 300) {
    Expect_Picture([&view](const e2e::Window_Info&) { return view; }, on_screen,
                   least_sphere);
  }

  // The same, for a view that depends on the window as it is when the
  // picture is taken: a compositor may still be placing it.
  void Expect_Picture(
      const std::function<test_support::View(const e2e::Window_Info&)>& view_of,
      bool on_screen = false, int least_sphere = 300) {
    test_support::Frame_Report report;
    for (int tries = 0; tries < 20; ++tries) {
      window_ = e2e::Find_Window(kTitle);
      ASSERT_TRUE(window_) << "the window is gone";
      const test_support::View view = view_of(*window_);
      const e2e::Screenshot shot = Screenshot();
      ASSERT_EQ(shot.width, kWidth);
      report = test_support::Compare_With_Model(
          view, on_screen ? Scaled_To_Screen(shot, view.width, view.height)
                          : Area_Of(shot, *window_));
      if (report.mismatches.empty()) break;
      e2e::Sleep(0.2);
    }
    EXPECT_TRUE(report.mismatches.empty())
        << "window at (" << window_->x << "," << window_->y << ")\n"
        << Listed(report.mismatches);
    EXPECT_GE(report.Matched(Surface::kSphere), least_sphere);
  }

  // KWin gives a window that maps under a pointer at rest none of the
  // pointer until the pointer moves: it sends the window's XWayland no
  // pointer enter, for any X program, so its own arrow stays. The hand's
  // first move, there and back, hands the pointer over.
  void Let_Kwin_Hand_Over_The_Pointer() {
    if (GetParam() != Compositor::kKwin) return;
    Move_Mouse(1, 0);
    Move_Mouse(-1, 0);
  }

  // Whether the arrow shows at one of these places, within a few frames.
  bool Arrow_Shows_At_One_Of(const std::vector<e2e::Point>& places) {
    for (int tries = 0; tries < 10; ++tries) {
      e2e::Sleep(0.3);
      const e2e::Screenshot shot = Screenshot();
      for (const e2e::Point& place : places)
        if (White_Pixels_Around(shot, place) > 20) return true;
    }
    return false;
  }
};

TEST_P(DesktopsTest, TheStartFrameIsRightAndEscapeEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  // Sway tiles the window to the screen's free space; the others keep the
  // size asked for. The viewer draws at the size it gets.
  if (GetParam() != Compositor::kSway) {
    EXPECT_EQ(window_->width, 640);
    EXPECT_EQ(window_->height, 480);
  }
  const test_support::View view = Sized_View(window_->width, window_->height);
  ASSERT_NO_FATAL_FAILURE(Expect_Picture(view));
  if (view.width == 640) {  // where the grid check looks beside the sphere
    const auto grid =
        test_support::Check_Grid_Rows(view, Area_Of(Screenshot(), *window_));
    EXPECT_TRUE(grid.empty()) << Listed(grid);
  }
  ASSERT_NO_FATAL_FAILURE(Let_Kwin_Hand_Over_The_Pointer());
  EXPECT_EQ(White_Pixels_Around(Screenshot(), kPointerHome), 0)
      << "the arrow shows over the view";

  ASSERT_TRUE(desktop_->Press_Key("Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(e2e::Wait_Until_Gone(kTitle, 2));
}

// Every motion counts, wherever the pointer would have gone, and a round
// trip comes back exactly: the pointer is held to the window.
TEST_P(DesktopsTest, MouseLookCountsEveryMotionAndRoundTripsExactly) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  const test_support::View start = Sized_View(window_->width, window_->height);
  struct Case {
    const char* name;
    int right, up;  // pixels
    int step;       // the largest motion the mouse reports, in pixels
    double pause;   // seconds between its reports
  };
  for (const Case& c : {
           Case{"800 px right and 400 up", 800, 400, 100, 0.03},
           Case{"7 px right and 3 up", 7, 3, 100, 0.03},
           // A fast mouse reports many equal motions within a millisecond,
           // and each of them counts.
           Case{"60 px right and 30 up, 1 px at a time", 60, 30, 1, 0},
       }) {
    SCOPED_TRACE(c.name);
    Move_Mouse(c.right, 0, c.step, c.pause);
    Move_Mouse(0, -c.up, c.step, c.pause);
    // One radian for every 1000 pixels; up raises the look-at point by two
    // units for every 1000 pixels.
    // A large turn leaves the sphere out of sight: the far view must then
    // no longer be the start view.
    const bool large = c.right > 100;
    ASSERT_NO_FATAL_FAILURE(Expect_Picture(
        Turned(start, c.right / 1000.0, c.up / 500.0), false, large ? 0 : 300));
    if (large) {
      EXPECT_FALSE(test_support::Compare_With_Model(
                       start, Area_Of(Screenshot(), *window_))
                       .mismatches.empty())
          << "the view did not turn";
    }
    Move_Mouse(-c.right, 0, c.step, c.pause);
    Move_Mouse(0, c.up, c.step, c.pause);
    ASSERT_NO_FATAL_FAILURE(Expect_Picture(start));
  }
}

// With another program's window focused, the pointer is the user's: moved
// over the viewer's window, it turns nothing.
TEST_P(DesktopsTest, AnotherWindowFocusedThePointerTurnsNothing) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  // Beside the viewer's window, which keeps its size: sway floats it.
  e2e::Other_Window other(700, 500, 300, 200);
  ASSERT_EQ(other.problem(), "");
  ASSERT_TRUE(other.Take_Focus()) << "the other window took no focus";
  // The layout settles round the other window.
  window_ = Settled_Window();
  ASSERT_TRUE(window_);
  const e2e::Point centre = {window_->x + window_->width / 2,
                             window_->y + window_->height / 2};
  ASSERT_TRUE(desktop_->Move_Pointer_To(centre.x, centre.y));
  Move_Mouse(50, 0);
  Move_Mouse(0, -30);
  // The arrow shows over the window now, as it should: it goes off the
  // window before the picture is taken.
  ASSERT_TRUE(desktop_->Move_Pointer_To(kWidth - 1, kHeight - 1));
  ASSERT_NO_FATAL_FAILURE(
      Expect_Picture(Sized_View(window_->width, window_->height)));
}

// When mouse look ends, as another window takes the focus, the arrow comes
// back where the viewer last put the pointer, its (320, 240) in the window,
// as on Windows; or, where the compositor gives the pointer back where the
// hold took it, there. Not at the edge the mouse pushed it to meanwhile.
TEST_P(DesktopsTest, TheArrowComesBackWhereTheViewerPutIt) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  ASSERT_NO_FATAL_FAILURE(Let_Kwin_Hand_Over_The_Pointer());
  Move_Mouse(900, 0);  // far past the window's right edge
  const e2e::Point put = {window_->x + 320, window_->y + 240};
  e2e::Other_Window other(700, 500, 300, 200);
  ASSERT_EQ(other.problem(), "");
  ASSERT_TRUE(other.Take_Focus()) << "the other window took no focus";
  EXPECT_TRUE(Arrow_Shows_At_One_Of({put, kPointerHome}))
      << "no arrow where the viewer put the pointer (" << put.x << "," << put.y
      << ") nor where the hold took it";
}

TEST_P(DesktopsTest, FullscreenCoversTheScreen) {
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Typing("Return"));  // Yes
  // The window covers the screen: at the screen's size, or at 640 x 480
  // that the compositor scales up to the screen.
  window_ = e2e::Wait_For_Window_That(kTitle, [](const e2e::Window_Info& w) {
    return w.x == 0 && w.y == 0 &&
           ((w.width == kWidth && w.height == kHeight) ||
            (w.width == 640 && w.height == 480));
  });
  ASSERT_TRUE(window_) << viewer_->Errors();
  EXPECT_FALSE(e2e::Find_Window("OPENGL")) << "full-screen was refused";
  ASSERT_NO_FATAL_FAILURE(Let_Kwin_Hand_Over_The_Pointer());
  // The whole screen shows the scene as a view of the window's size. Sway
  // shows the window at 640 x 480 in the corner before it makes it
  // full-screen: the size is the one the window has by then.
  ASSERT_NO_FATAL_FAILURE(Expect_Picture(
      [](const e2e::Window_Info& w) { return Sized_View(w.width, w.height); },
      true));
  std::printf("%s: full-screen window %dx%d\n", Name_Of(GetParam()),
              window_->width, window_->height);
  // Mutter keeps the window at the mode's size and scales it up; sway and
  // KWin give it the desktop's size, which the viewer then draws at.
  if (GetParam() != Compositor::kMutter) {
    EXPECT_EQ(window_->width, kWidth);
    EXPECT_EQ(window_->height, kHeight);
  }
  EXPECT_EQ(White_Pixels_Around(Screenshot(), kPointerHome), 0)
      << "the arrow shows over the view";

  // After mouse look, Escape ends the viewer, and the arrow comes back
  // where the viewer last put the pointer, its (320, 240) of the window, shown
  // scaled where the compositor scales the window; or where the hold took it.
  const e2e::Point put = {320 * kWidth / window_->width,
                          240 * kHeight / window_->height};
  Move_Mouse(300, -900);  // far past the screen's top edge
  ASSERT_TRUE(desktop_->Press_Key("Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(Arrow_Shows_At_One_Of({put, kPointerHome}))
      << "no arrow where the viewer put the pointer (" << put.x << "," << put.y
      << ") nor where the hold took it";
}

INSTANTIATE_TEST_SUITE_P(Compositors, DesktopsTest,
                         ::testing::Values(Compositor::kSway,
                                           Compositor::kMutter,
                                           Compositor::kKwin),
                         [](const ::testing::TestParamInfo<Compositor>& info) {
                           return std::string(
                               test_support::Name_Of(info.param));
                         });

// GNOME's mutter with a 2048 x 1536 monitor at scale 2, in its default
// layout: X sees the monitor's own pixels, and GNOME's settings daemon
// (xsettingsd here) tells X programs the scale. Mutter shows X programs as
// they draw themselves: the viewer must make itself twice as large.
class ScaledMutterTest : public Compositor_Fixture {
 protected:
  static constexpr Compositor_Desktop::Monitor kMonitor = {2048, 1536,
                                                           e2e::kScale};
  static constexpr e2e::Point kPointerInWindow = {400, 400};

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start_Desktop(
        Compositor_Desktop::Missing(Compositor::kMutter, kMonitor.scale),
        [] { return Compositor_Desktop::Start_Mutter(kMonitor); }));
    if (Stopped()) return;
    // The arrow where the window will be, mutter putting it in the
    // top-left corner: away from the box and its text in the middle, and
    // where mouse look takes it without a first motion to get there.
    ASSERT_TRUE(
        desktop_->Move_Pointer_To(kPointerInWindow.x, kPointerInWindow.y));
  }

  // The start question as shown: its window viewable, and a capture that
  // shows it drawn as GTK draws it, dark text on a light ground. A box not
  // drawn yet is dark all over, and so is SDL's box, the one shown at
  // scale 1.
  void Expect_Question_At_Scale_2() {
    ASSERT_TRUE(e2e::Poll(10, [&] { return e2e::Is_Viewable(*question_); }));
    const auto box = e2e::Find_Window(e2e::kStartQuestion);
    ASSERT_TRUE(box) << "the start question is gone";
    e2e::Screenshot shot;
    ASSERT_TRUE(e2e::Poll(10, [&] {
      shot = Screenshot();
      const int line = e2e::First_Text_Line_Height(shot, *box);
      return shot.width > 0 && line > 0 && line < box->height;
    })) << "the capture never showed dark text on the box's light ground";
    std::printf(
        "mutter at scale 2: box at (%d,%d), %dx%d, a line of text %d "
        "rows tall\n",
        box->x, box->y, box->width, box->height,
        e2e::First_Text_Line_Height(shot, *box));
    e2e::Expect_Box_At_Scale_2(shot, *box);
  }

  // The window shows the view at the program's 640 x 480, each of its
  // pixels a square of 2 x 2, within a few frames.
  void Expect_View_Doubled(const test_support::View& view) {
    test_support::Frame_Report report;
    std::vector<std::string> uneven;
    for (int tries = 0; tries < 20; ++tries) {
      const e2e::Screenshot shot = Screenshot();
      ASSERT_EQ(shot.width, kMonitor.width);
      report = test_support::Compare_With_Model(
          view, e2e::Program_Pixels(shot, *window_));
      uneven = e2e::Uneven_Squares(shot, *window_);
      if (report.mismatches.empty() && uneven.empty()) break;
      e2e::Sleep(0.2);
    }
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSky), 1000);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
    EXPECT_TRUE(uneven.empty()) << Listed(uneven);
  }
};

TEST_F(ScaledMutterTest,
       TheQuestionAndTheWindowAreTwiceAsLargeAndMouseLookTurnsAsAt96Dpi) {
  // Mutter scales no X program in this layout: X's screen is the monitor's.
  ASSERT_EQ(e2e::Screen_Size(), (e2e::Size{kMonitor.width, kMonitor.height}));
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  ASSERT_NO_FATAL_FAILURE(Expect_Question_At_Scale_2());
  // GTK's box has the keyboard: Escape answers No, a window.
  ASSERT_NO_FATAL_FAILURE(Answer_Typing("Escape"));
  ASSERT_NO_FATAL_FAILURE(
      Wait_Until_Placed_Window_Drawn([this] { return Screenshot(); }));
  window_ = Settled_Window();
  ASSERT_TRUE(window_) << "the window is gone";
  std::printf("mutter at scale 2: window at (%d,%d), %dx%d\n", window_->x,
              window_->y, window_->width, window_->height);
  EXPECT_EQ(window_->width, 640 * e2e::kScale);
  EXPECT_EQ(window_->height, 480 * e2e::kScale);
  EXPECT_GE(window_->x, 0);
  EXPECT_GE(window_->y, 0);
  EXPECT_LE(window_->x + window_->width, kMonitor.width);
  EXPECT_LE(window_->y + window_->height, kMonitor.height);
  ASSERT_NO_FATAL_FAILURE(Expect_View_Doubled(test_support::Start_View()));

  // Mouse look: the mouse's motion, 200 of the desktop's pixels right and
  // 100 up, is 100 and 50 of the program's, as an inch of the mouse turns
  // the view as far as at 96 dpi.
  Move_Mouse(200, 0);
  Move_Mouse(0, -100);
  ASSERT_NO_FATAL_FAILURE(
      Expect_View_Doubled(Turned(test_support::Start_View(), 0.1, 0.1)));

  ASSERT_TRUE(desktop_->Press_Key("Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(e2e::Wait_Until_Gone(kTitle, 2));
}

// The viewer through SDL's own Wayland driver on sway, with XWayland on for
// its boxes and GLUT, as a user who sets SDL_VIDEODRIVER=wayland runs it.
// Sway grants the pointer lock, so mouse look is exact there; its window
// floats at the size it asks for, where it is found by its picture.
class NativeSwayTest : public Compositor_Fixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start_Desktop(
        Compositor_Desktop::Missing(Compositor::kSway),
        [] { return Compositor_Desktop::Start(Compositor::kSway); }));
    if (Stopped()) return;
    ASSERT_TRUE(desktop_->Move_Pointer_To(kPointerHome.x, kPointerHome.y));
  }

  // Closes the viewer's Wayland window as sway's own kill binding does.
  bool Close_Native_Window() {
    const std::string ipc = desktop_->Ipc_Socket();
    return !ipc.empty() &&
           std::system(
               ("swaymsg -s " + ipc + " '[app_id=\"quarnel\"] kill' >/dev/null")
                   .c_str()) == 0;
  }

  // Runs swaymsg with these arguments; its output.
  std::string Sway_Message(const std::string& arguments) {
    const std::string ipc = desktop_->Ipc_Socket();
    if (ipc.empty()) return "";
    return harness::Output_Of("swaymsg -s " + ipc + " " + arguments +
                              " 2>/dev/null");
  }

  // Whether a window whose app_id holds this word shows on sway within
  // `seconds` (zenity 4's is "org.gnome.Zenity").
  bool Wait_For_App(const std::string& word, double seconds) {
    for (double waited = 0; waited < seconds; waited += 0.1) {
      std::istringstream tree(Sway_Message("-t get_tree"));
      for (std::string line; std::getline(tree, line);) {
        std::transform(line.begin(), line.end(), line.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (line.find("\"app_id\": \"") != std::string::npos &&
            line.find(word) != std::string::npos)
          return true;
      }
      e2e::Sleep(0.1);
    }
    return false;
  }

  void Start_Native_Windowed() {
    ASSERT_NO_FATAL_FAILURE(Start_Native(desktop_->xwayland().display));
    question_ = e2e::Wait_For_Window(e2e::kStartQuestion);
    ASSERT_TRUE(question_) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Answer_Typing("Escape"));  // No
    ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
  }
};

// The start frame, mouse look exact where the compositor locks the
// pointer, and the window closed ending the viewer with 0. (Keys for a
// Wayland window cannot be typed here: sway takes XTEST's for X windows
// alone; F1 and Escape are tried on weston.)
TEST_F(NativeSwayTest, MouseLookIsExactAndClosingTheWindowEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  ASSERT_TRUE(found_) << "the start frame never showed";
  const test_support::View start = test_support::Start_View();
  std::printf("sway: Wayland's window at (%d,%d)\n", found_->x, found_->y);
  Move_Mouse(100, 0);
  Move_Mouse(0, -50);
  // One radian for every 1000 pixels; up raises the look-at point by two
  // units for every 1000 pixels.
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(Turned(start, 0.1, 0.1)));
  Move_Mouse(-100, 0);
  Move_Mouse(0, 50);
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(start));

  ASSERT_TRUE(Close_Native_Window()) << "swaymsg could not close it";
  Expect_Exit_Code(0);
}

// No X display at all: the question comes through zenity, on Wayland
// itself, and the sphere from GLUT's shapes, which need no display. Sway's
// kill closes the question as its close button would, which takes the
// cautious answer, No: windowed.
TEST_F(NativeSwayTest, WithoutAnXDisplayTheQuestionAndTheSphereStillCome) {
  ASSERT_NO_FATAL_FAILURE(Start_Native(""));
  ASSERT_TRUE(Wait_For_App("zenity", 20))
      << "no question on sway; " << viewer_->Errors();
  Sway_Message("'[app_id=\"[Zz]enity\"] kill'");
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
  ASSERT_TRUE(found_) << "the start frame never showed";

  ASSERT_TRUE(Close_Native_Window()) << "swaymsg could not close it";
  Expect_Exit_Code(0);
}

// Where zenity is missing, no box can be shown without X: the user is told
// what to install, and the question's default answer is taken.
TEST_F(NativeSwayTest, WithoutXAMissingZenityIsSaidPlainly) {
  ASSERT_NO_FATAL_FAILURE(Start_Native("", "/nonexistent"));
  for (int tries = 0; tries < 100 && viewer_->Errors().find("zenity, which") ==
                                         std::string::npos;
       ++tries)
    e2e::Sleep(0.1);
  EXPECT_NE(viewer_->Errors().find("Quarnel shows its questions on Wayland "
                                   "through zenity, which is not installed"),
            std::string::npos)
      << viewer_->Errors();
  ASSERT_TRUE(Wait_For_App("quarnel", 10)) << viewer_->Errors();
  ASSERT_TRUE(Close_Native_Window()) << "swaymsg could not close it";
  Expect_Exit_Code(0);
}

// Whether the viewer has a child running zenity: SDL's box on Wayland.
bool Zenity_Asks(const e2e::Viewer_Process& viewer) {
  for (int child : e2e::Children_Of(viewer.Process_Id())) {
    std::ifstream comm("/proc/" + std::to_string(child) + "/comm");
    std::string name;
    if (std::getline(comm, name) && name == "zenity") return true;
  }
  return false;
}

// SDL's own Wayland driver on GNOME's mutter and KDE's KWin, whose input
// reaches Wayland windows as X ones: keys for the viewer's own window too.
// Both lock the pointer, so mouse look is exact.
class NativeDesktopsTest : public Compositor_Fixture,
                           public ::testing::WithParamInterface<Compositor> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start_Desktop(
        Compositor_Desktop::Missing(GetParam()),
        [this] { return Compositor_Desktop::Start(GetParam()); }));
    if (Stopped()) return;
    ASSERT_TRUE(desktop_->Move_Pointer_To(kPointerHome.x, kPointerHome.y));
  }

  // With XWayland's display named, the question is an X window there.
  void Start_Native_Windowed() {
    ASSERT_NO_FATAL_FAILURE(Start_Native(desktop_->xwayland().display));
    question_ = e2e::Wait_For_Window(e2e::kStartQuestion);
    ASSERT_TRUE(question_) << viewer_->Errors();
    ASSERT_NO_FATAL_FAILURE(Answer_Typing("Escape"));  // No
    ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
    ASSERT_TRUE(found_) << "the start frame never showed";
    std::printf("%s: Wayland's window at (%d,%d)\n", Name_Of(GetParam()),
                found_->x, found_->y);
  }

  // The screen shows the start view full-screen within a few frames: drawn
  // at the screen's size, or at 640 x 480 and scaled to it.
  void Expect_Fullscreen_Start_View() {
    test_support::Frame_Report whole, scaled;
    for (int tries = 0; tries < 25; ++tries) {
      e2e::Sleep(0.2);
      const e2e::Screenshot shot = Screenshot();
      whole = test_support::Compare_With_Model(
          Sized_View(kWidth, kHeight),
          Area_Of(shot, {0, 0, 0, kWidth, kHeight}));
      scaled = test_support::Compare_With_Model(
          test_support::Start_View(), Scaled_To_Screen(shot, 640, 480));
      if (whole.mismatches.empty() || scaled.mismatches.empty()) return;
    }
    ADD_FAILURE() << "not full-screen; at the screen's size:\n"
                  << Listed(whole.mismatches) << "at 640 x 480, scaled:\n"
                  << Listed(scaled.mismatches);
  }

  // Taps W until the sphere, straight ahead, has grown by a tenth.
  void Expect_Walking_Forward() {
    const int before = e2e::Violet_Pixels(Screenshot(), *found_);
    int after = before;
    for (int tap = 0; tap < 20 && after < before * 1.1; ++tap) {
      ASSERT_TRUE(desktop_->Press_Key("w"));
      e2e::Sleep(0.15);
      after = e2e::Violet_Pixels(Screenshot(), *found_);
    }
    EXPECT_GT(after, before * 1.1) << "W walked nowhere";
  }
};

TEST_P(NativeDesktopsTest, MouseLookF1BothWaysWalkingAndEscape) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  const test_support::View start = test_support::Start_View();
  Move_Mouse(100, 0);
  Move_Mouse(0, -50);
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(Turned(start, 0.1, 0.1)));
  Move_Mouse(-100, 0);
  Move_Mouse(0, 50);
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(start));

  ASSERT_TRUE(desktop_->Press_Key("F1"));
  ASSERT_NO_FATAL_FAILURE(Expect_Fullscreen_Start_View());
  ASSERT_FALSE(viewer_->Wait_For_Exit(0.5)) << viewer_->Errors();
  // Back in a window made anew, wherever the compositor puts it, and the
  // walk starts again from the start.
  ASSERT_TRUE(desktop_->Press_Key("F1"));
  found_.reset();
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(start));
  ASSERT_TRUE(found_) << "no window after F1 back";

  ASSERT_NO_FATAL_FAILURE(Expect_Walking_Forward());
  ASSERT_TRUE(desktop_->Press_Key("Escape"));
  Expect_Exit_Code(0);
}

// No X display named: zenity asks on Wayland itself, and takes Escape, the
// cautious answer (No); GLUT's sphere comes from its shapes.
TEST_P(NativeDesktopsTest, WithoutAnXDisplayTheQuestionAndTheSphereStillCome) {
  ASSERT_NO_FATAL_FAILURE(Start_Native(""));
  ASSERT_TRUE(e2e::Poll(20, [this] { return Zenity_Asks(*viewer_); }))
      << "no question; " << viewer_->Errors();
  // zenity takes keys once the compositor has shown and focused it, which
  // nothing here tells: Escape again until it has gone.
  for (int tries = 0; tries < 20 && Zenity_Asks(*viewer_); ++tries) {
    ASSERT_TRUE(desktop_->Press_Key("Escape"));
    e2e::Sleep(1);
  }
  ASSERT_FALSE(Zenity_Asks(*viewer_)) << "zenity took no key";
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
  ASSERT_TRUE(found_) << "the start frame never showed";
  ASSERT_TRUE(desktop_->Press_Key("Escape"));
  Expect_Exit_Code(0);
}

// The compositor gone is no quit: the viewer ends with 1, saying why.
TEST_P(NativeDesktopsTest, TheCompositorKilledEndsTheViewerWithOne) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  ASSERT_TRUE(desktop_->Kill_Compositor());
  EXPECT_EQ(viewer_->Wait_For_Exit(5), 1) << viewer_->Errors();
  EXPECT_NE(viewer_->Errors().find("the Wayland compositor has gone away"),
            std::string::npos)
      << viewer_->Errors();
}

INSTANTIATE_TEST_SUITE_P(Compositors, NativeDesktopsTest,
                         ::testing::Values(Compositor::kMutter,
                                           Compositor::kKwin),
                         [](const ::testing::TestParamInfo<Compositor>& info) {
                           return std::string(
                               test_support::Name_Of(info.param));
                         });

}  // namespace
