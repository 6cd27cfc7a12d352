// The real viewer on a Wayland desktop (weston, through its XWayland),
// driven through the outer X server as a person's mouse and keyboard would
// drive the compositor.
#include <SDL_version.h>
#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/common/native_window.h"
#include "tests/e2e/common/x_desktop.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/support/pictures/frame_checks.h"
#include "tests/support/compositors/weston_desktop.h"

namespace {

using e2e::kTitle;
using test_support::Listed;
using test_support::Surface;
using test_support::Weston_Desktop;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr int kPanelHeight = 32;  // weston's panel, with its clock

// Where weston's pointer waits while the viewer starts. A 640 x 480 window
// covers this point wherever weston places it on the desktop, so the window
// comes up under a still pointer and no motion reaches it before the test
// makes some.
constexpr e2e::Point kPointerHome = {512, 400};

// Points DISPLAY at another server while it lives: the desktop helpers act
// on whichever server DISPLAY names.
class Scoped_Display {
 public:
  explicit Scoped_Display(const std::string& display)
      : previous_(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") {
    setenv("DISPLAY", display.c_str(), 1);
  }
  ~Scoped_Display() { setenv("DISPLAY", previous_.c_str(), 1); }

 private:
  std::string previous_;
};

// A window's area of a screenshot, rows counted from the bottom as in GL.
test_support::Pixel_Source Area_Of(const e2e::Screenshot& shot,
                                   const e2e::Window_Info& window) {
  return [&shot, window](int column, int row) {
    return shot.At(window.x + column, window.y + window.height - 1 - row);
  };
}

test_support::View Sized_View(const e2e::Window_Info& window) {
  test_support::View view = test_support::Start_View();
  view.width = window.width;
  view.height = window.height;
  return view;
}

// The start view turned right by `angle` radians, level.
test_support::View Turned_Right(test_support::View view, double angle) {
  view.centre = {5 * std::sin(angle), 2.5, 5 - 5 * std::cos(angle)};
  return view;
}

// Near-white pixels: the arrow's body; the scene has no such colour.
int White_Pixels_Around(const e2e::Screenshot& shot, e2e::Point at) {
  int count = 0;
  for (int y = at.y - 4; y < at.y + 28; ++y)
    for (int x = at.x - 4; x < at.x + 28; ++x)
      count += test_support::Near(shot.At(x, y), {255, 255, 255}, 24);
  return count;
}

// Pixels below weston's panel (whose clock moves on) that differ.
int Desktop_Changes(const e2e::Screenshot& before,
                    const e2e::Screenshot& after) {
  int changed = 0;
  for (int y = kPanelHeight; y < before.height && y < after.height; ++y)
    for (int x = 0; x < before.width && x < after.width; ++x)
      changed += !test_support::Near(before.At(x, y), after.At(x, y), 1);
  return changed;
}

class XwaylandTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    if (!Weston_Desktop::Is_Installed())
      GTEST_SKIP() << "weston or Xwayland is not installed; "
                      "scripts/install-deps.sh installs both";
    desktop_ = std::make_unique<Weston_Desktop>();
    ASSERT_TRUE(desktop_->failure().empty())
        << desktop_->failure() << "\nweston's log:\n"
        << desktop_->Log();
    // The viewer and the window listing use XWayland's display.
    setenv("DISPLAY", desktop_->xwayland_display().c_str(), 1);
    // Weston follows the outer pointer's motion: pin it at the corner, then
    // bring it to its place. Weston is ready for the viewer once its
    // desktop, pointer and all, is drawn and has stopped fading in; it draws
    // no pointer before motion reaches its window.
    for (int tries = 0; tries < 50 && !Desktop_Is_Drawn(); ++tries) {
      ASSERT_TRUE(Outer_Xdotool("mousemove --sync 0 0"));
      ASSERT_TRUE(Outer_Xdotool("mousemove --sync " +
                                std::to_string(kPointerHome.x) + " " +
                                std::to_string(kPointerHome.y)));
      e2e::Sleep(0.2);
    }
    ASSERT_TRUE(Desktop_Is_Drawn()) << "weston shows no desktop or pointer";
  }

  // Weston fills its output with red until its shell has drawn the
  // desktop's background and panel, then fades them in.
  bool Desktop_Is_Drawn() {
    const e2e::Screenshot previous = std::move(last_desktop_);
    last_desktop_ = Screenshot();
    const e2e::Screenshot& shot = last_desktop_;
    return shot.width == Weston_Desktop::kWidth &&
           !test_support::Near(shot.At(5, kPanelHeight + 5), {255, 0, 0}) &&
           White_Pixels_Around(shot, kPointerHome) > 20 &&
           previous.width == shot.width && Desktop_Changes(previous, shot) == 0;
  }

  bool Outer_Xdotool(const std::string& arguments) {
    Scoped_Display outer(desktop_->outer_display());
    return e2e::Xdotool(arguments);
  }

  // What weston shows: XWayland's own root holds no picture.
  e2e::Screenshot Screenshot() {
    Scoped_Display outer(desktop_->outer_display());
    return e2e::Take_Screenshot();
  }

  // Starts the viewer and answers its first question with a key, typed as
  // a person would type it. The box takes keys once weston has shown it and
  // given it the keyboard, which comes late on a busy machine: the key is
  // typed once the box has the keyboard, and again should the box stay.
  void Start_Viewer_Typing(const std::string& answer) {
    ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
    bool answered = false;
    for (int tries = 0; tries < 5 && !answered; ++tries) {
      e2e::Wait_For_Keyboard(*question_, 5);
      ASSERT_TRUE(Outer_Xdotool("key " + answer));
      answered = e2e::Wait_Until_Gone(e2e::kStartQuestion, 2);
    }
    ASSERT_TRUE(answered) << "the start question took no " << answer
                          << "; stderr: " << viewer_->Errors();
  }

  // The viewer's window once it is drawn, wherever weston put it. The
  // window is listed where it was asked for until weston has placed it, so
  // its place is read anew each time.
  void Wait_For_Drawn_Window() {
    ASSERT_NO_FATAL_FAILURE(
        Wait_Until_Placed_Window_Drawn([this] { return Screenshot(); }));
    std::printf("window at (%d,%d), %dx%d\n", window_->x, window_->y,
                window_->width, window_->height);
  }

  void Start_Windowed() {
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Typing("Escape"));  // No
    ASSERT_NO_FATAL_FAILURE(Wait_For_Drawn_Window());
  }

  // The viewer's window shows this view. Weston may take a few frames to
  // place the window and show what the viewer drew, so the window is looked
  // up and the comparison tried again until it holds.
  void Expect_Picture(const test_support::View& view) {
    test_support::Frame_Report report;
    for (int tries = 0; tries < 25; ++tries) {
      const e2e::Screenshot shot = Screenshot();
      ASSERT_EQ(shot.width, Weston_Desktop::kWidth);
      window_ = e2e::Find_Window(kTitle);
      ASSERT_TRUE(window_) << "the window is gone";
      report = test_support::Compare_With_Model(view, Area_Of(shot, *window_));
      if (report.mismatches.empty()) break;
      e2e::Sleep(0.2);
    }
    EXPECT_TRUE(report.mismatches.empty())
        << "window at (" << window_->x << "," << window_->y << ")\n"
        << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
  }

  std::unique_ptr<Weston_Desktop> desktop_;
  e2e::Screenshot last_desktop_;
};

TEST_F(XwaylandTest,
       TheStartQuestionIsAnsweredAndTheSceneIsRightWhereverItLands) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  // Weston, not the viewer, chooses the place: elsewhere than the origin
  // the viewer asks for.
  EXPECT_FALSE(window_->x == 0 && window_->y == 0);
  EXPECT_EQ(window_->width, 640);
  EXPECT_EQ(window_->height, 480);
  const test_support::View view = Sized_View(*window_);
  Expect_Picture(view);
  const auto grid =
      test_support::Check_Grid_Rows(view, Area_Of(Screenshot(), *window_));
  EXPECT_TRUE(grid.empty()) << Listed(grid);
}

TEST_F(XwaylandTest, NoArrowOverTheView) {
  // Weston draws its pointer into its own picture, where the screenshot
  // sees it; the pointer lies over the viewer's window.
  const int arrow_on_the_desktop =
      White_Pixels_Around(Screenshot(), kPointerHome);
  ASSERT_GT(arrow_on_the_desktop, 20) << "the arrow cannot be told apart";
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  EXPECT_EQ(White_Pixels_Around(Screenshot(), kPointerHome), 0);
}

TEST_F(XwaylandTest, MovingTheMouseRightTurnsTheViewRightAndMovingBackReturns) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  const test_support::View start = Sized_View(*window_);
  struct Case {
    const char* name;
    std::vector<int> steps;  // pixels right, one motion each
  };
  for (const Case& c : {Case{"one move of 100 px", {100}},
                        Case{"five moves of 20 px", {20, 20, 20, 20, 20}},
                        Case{"five moves of 5 px", {5, 5, 5, 5, 5}}}) {
    SCOPED_TRACE(c.name);
    int total = 0;
    for (int step : c.steps) {
      ASSERT_TRUE(Outer_Xdotool("mousemove_relative --sync -- " +
                                std::to_string(step) + " 0"));
      total += step;
      e2e::Sleep(0.1);
    }
    e2e::Sleep(0.4);
    // One radian for every 1000 pixels, and no tilt from a level move.
    Expect_Picture(Turned_Right(start, total / 1000.0));

    ASSERT_TRUE(Outer_Xdotool("mousemove_relative --sync -- " +
                              std::to_string(-total) + " 0"));
    e2e::Sleep(0.5);
    Expect_Picture(start);
  }
}

TEST_F(XwaylandTest, FullscreenCoversTheScreenAndEscapeRestoresTheDesktop) {
  const e2e::Window_Info screen = {0, 0, 0, Weston_Desktop::kWidth,
                                   Weston_Desktop::kHeight};
  struct Case {
    const char* name;
    bool by_f1;  // else by answering Yes at the start
  };
  for (const Case& c : {Case{"Yes at the start", false}, Case{"F1", true}}) {
    SCOPED_TRACE(c.name);
    const e2e::Screenshot desktop = Screenshot();
    if (c.by_f1) {
      ASSERT_NO_FATAL_FAILURE(Start_Windowed());
      ASSERT_TRUE(Outer_Xdotool("key F1"));
    } else {
      ASSERT_NO_FATAL_FAILURE(Start_Viewer_Typing("Return"));  // Yes
    }
    // Weston does not scale a window up to an emulated mode: the viewer's
    // window takes the screen's size.
    window_ = e2e::Wait_For_Window_That(kTitle, [](const e2e::Window_Info& w) {
      return w.x == 0 && w.y == 0 && w.width == Weston_Desktop::kWidth &&
             w.height == Weston_Desktop::kHeight;
    });
    ASSERT_TRUE(window_) << viewer_->Errors();
    EXPECT_FALSE(e2e::Find_Window("OPENGL")) << "full-screen was refused";
    EXPECT_EQ(window_->x, 0);
    EXPECT_EQ(window_->y, 0);
    EXPECT_EQ(window_->width, Weston_Desktop::kWidth);
    EXPECT_EQ(window_->height, Weston_Desktop::kHeight);

    // The whole screen shows the scene as a view of the screen's size.
    Expect_Picture(Sized_View(screen));
    EXPECT_EQ(White_Pixels_Around(Screenshot(), kPointerHome), 0);

    if (c.by_f1) {  // and back into a window
      ASSERT_TRUE(Outer_Xdotool("key F1"));
      window_ =
          e2e::Wait_For_Window_That(kTitle, [](const e2e::Window_Info& w) {
            return w.width == 640 && w.height == 480;
          });
      ASSERT_TRUE(window_);
      EXPECT_EQ(window_->width, 640);
      EXPECT_EQ(window_->height, 480);
      Expect_Picture(Sized_View(*window_));  // wherever weston puts it now
    }

    ASSERT_TRUE(Outer_Xdotool("key Escape"));
    Expect_Exit_Code(0);
    int changed = -1;
    for (int tries = 0; tries < 100 && changed != 0; ++tries) {
      e2e::Sleep(0.1);
      changed = Desktop_Changes(desktop, Screenshot());
    }
    EXPECT_EQ(changed, 0) << "the desktop is not as it was";
  }
}

TEST_F(XwaylandTest, ForwardWalksAndEscapeEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  const int violet_before = e2e::Violet_Pixels(Screenshot(), *window_);
  int violet_after = violet_before;
  for (int hold = 0; hold < 20 && violet_after < violet_before * 1.1; ++hold) {
    Outer_Xdotool("keydown w sleep 0.05 keyup w");
    e2e::Sleep(0.1);
    violet_after = e2e::Violet_Pixels(Screenshot(), *window_);
  }
  EXPECT_GT(violet_after, violet_before * 1.1);

  ASSERT_TRUE(Outer_Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(e2e::Wait_Until_Gone(kTitle, 2));
}

// The Xwayland serving this display: the process of that name whose
// arguments name the display; 0 if there is none.
int Xwayland_Serving(const std::string& display) {
  int found = 0;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      const std::string pid = entry->d_name;
      if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
      std::ifstream comm("/proc/" + pid + "/comm");
      std::string name;
      std::getline(comm, name);
      if (name != "Xwayland") continue;
      std::ifstream command_line("/proc/" + pid + "/cmdline");
      for (std::string argument; std::getline(command_line, argument, '\0');)
        if (argument == display) found = std::stoi(pid);
    }
    closedir(proc);
  }
  return found;
}

// XWayland killed alone, weston running on: the X display has gone for the
// viewer, which says so and ends at once, while its question waits
// and while it runs in its window. (Weston would start a new Xwayland for a
// new connection: no probe of the display can tell.)
class XwaylandKilledTest : public XwaylandTest {
 protected:
  void Kill_Xwayland_And_Expect_The_End() {
    const int xwayland = Xwayland_Serving(desktop_->xwayland_display());
    ASSERT_GT(xwayland, 0) << "no Xwayland serves "
                           << desktop_->xwayland_display();
    kill(xwayland, SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    // Within a second as a person sees it; the test allows three, for a
    // test machine busy with other tests' desktops.
    EXPECT_EQ(viewer_->Wait_For_Exit(3), 1) << viewer_->Errors();
    std::printf("the viewer ended %lld ms after XWayland was killed\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - killed)
                        .count()));
    EXPECT_NE(viewer_->Errors().find("the X display has gone away"),
              std::string::npos)
        << viewer_->Errors();
  }
};

TEST_F(XwaylandKilledTest, AtTheQuestionTheViewerSaysTheDisplayWent) {
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  Kill_Xwayland_And_Expect_The_End();
}

TEST_F(XwaylandKilledTest, InItsWindowTheViewerSaysTheDisplayWent) {
  ASSERT_NO_FATAL_FAILURE(Start_Windowed());
  Kill_Xwayland_And_Expect_The_End();
}

// The viewer on weston through SDL's own Wayland driver, as a user who sets
// SDL_VIDEODRIVER=wayland runs it: its window is Wayland's own, and its
// boxes and GLUT use the XWayland that weston also runs.
class WaylandDriverTest : public XwaylandTest {
 protected:
  void SetUp() override {
    // SDL 2.26 shows a box as an X window wherever there is an X display;
    // from 2.28 (and SDL 3 under Debian 13's sdl2-compat), on the Wayland
    // driver, through zenity on Wayland itself, which these tests cannot
    // answer as an X window. The boxes on Wayland are an open matter.
    SDL_version linked;
    SDL_GetVersion(&linked);
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) >=
        SDL_VERSIONNUM(2, 28, 0))
      GTEST_SKIP() << "SDL " << int(linked.major) << "." << int(linked.minor)
                   << " shows the start question through zenity on Wayland";
    XwaylandTest::SetUp();
  }

  void Start_Native_Windowed() {
    const std::string socket = desktop_->wayland_display();
    ASSERT_FALSE(socket.empty()) << "weston made no Wayland socket";
    std::vector<std::pair<std::string, std::string>> variables = {
        {"SDL_VIDEODRIVER", "wayland"},
        {"WAYLAND_DISPLAY", socket},
        {"XDG_RUNTIME_DIR", desktop_->runtime_dir()}};
    // Under the sanitizers: SDL 2's Wayland driver leaves a few allocations
    // of its own at the end (a Wayland object for each window it made, and
    // two of its own tables), which the leak checker would count against
    // the viewer. The viewer's memory errors are still checked.
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
      variables.push_back(
          {"ASAN_OPTIONS", std::string(asan) + ":detect_leaks=0"});
    viewer_ = std::make_unique<e2e::Viewer_Process>(kViewer, "", variables);
    question_ = e2e::Wait_For_Window(e2e::kStartQuestion);
    ASSERT_TRUE(question_) << viewer_->Errors();
    bool answered = false;
    for (int tries = 0; tries < 10 && !answered; ++tries) {
      e2e::Sleep(0.3);  // until weston has given the box the keyboard
      ASSERT_TRUE(Outer_Xdotool("key Escape"));  // No
      answered = e2e::Wait_Until_Gone(e2e::kStartQuestion, 1);
    }
    ASSERT_TRUE(answered) << "the start question took no key";
    ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
    std::printf("Wayland's window at (%d,%d)\n", window_->x, window_->y);
  }

  // The window shows this view, wherever weston put it, within a few
  // frames; window_ is where it was found.
  void Expect_Native_Picture(const test_support::View& view) {
    test_support::Frame_Report report;
    const e2e::Sphere_Corner corner = e2e::Model_Sphere_Corner(view);
    for (int tries = 0; tries < 25; ++tries) {
      const e2e::Screenshot shot = Screenshot();
      window_ = e2e::Window_Showing(shot, view, corner, kPanelHeight);
      if (window_) {
        report =
            test_support::Compare_With_Model(view, Area_Of(shot, *window_));
        if (report.mismatches.empty()) break;
      }
      e2e::Sleep(0.2);
    }
    ASSERT_TRUE(window_) << "no sphere on the screen; " << viewer_->Errors();
    EXPECT_TRUE(report.mismatches.empty())
        << "window at (" << window_->x << "," << window_->y << ")\n"
        << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
  }
};

// SDL cannot warp the pointer on Wayland: mouse look follows SDL's relative
// motion, so the view holds still while the mouse does, and turns right
// when it moves right. (How far is not checked here: weston nested in X
// grants no pointer lock, and SDL 2 then counts the motion twice, once as
// the pointer's and once as the relative motion.)
TEST_F(WaylandDriverTest, TheViewHoldsStillWhileTheMouseDoesAndTurnsWithIt) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  // Inside the window: weston closes the question's frame, beside it,
  // meanwhile.
  const e2e::Screenshot still = Screenshot();
  e2e::Sleep(1);
  const e2e::Screenshot later = Screenshot();
  int changed = 0;
  for (int y = window_->y; y < window_->y + window_->height; ++y)
    for (int x = window_->x; x < window_->x + window_->width; ++x)
      changed += !test_support::Near(still.At(x, y), later.At(x, y), 1);
  EXPECT_EQ(changed, 0) << "the view moved while the mouse was still";

  const test_support::View start = test_support::Start_View();
  const e2e::Window_Info placed = *window_;
  for (int step = 0; step < 5; ++step) {
    ASSERT_TRUE(Outer_Xdotool("mousemove_relative --sync -- 20 0"));
    e2e::Sleep(0.1);
  }
  // Turned right, the sphere lies further left in the window than at the
  // start: at least as far as the model has it for the 0.1 rad that 100 px
  // turn.
  const e2e::Sphere_Corner start_corner = e2e::Model_Sphere_Corner(start);
  const int tenth_shift =
      start_corner.left -
      e2e::Model_Sphere_Corner(Turned_Right(start, 0.1)).left;
  ASSERT_GT(tenth_shift, 0);
  EXPECT_TRUE(e2e::Poll(5, [&] {
    const auto seen =
        e2e::Window_Showing(Screenshot(), start, start_corner, kPanelHeight);
    return seen && placed.x - seen->x >= tenth_shift;
  })) << "the view did not turn right";
  ASSERT_TRUE(Outer_Xdotool("key Escape"));
  Expect_Exit_Code(0);
}

// F1 makes the window anew, full-screen and back, and the viewer runs on.
TEST_F(WaylandDriverTest, F1BothWaysAndEscapeEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  ASSERT_TRUE(Outer_Xdotool("key F1"));
  // The full-screen window takes the screen's size.
  const test_support::View whole =
      Sized_View({0, 0, 0, Weston_Desktop::kWidth, Weston_Desktop::kHeight});
  test_support::Frame_Report report;
  for (int tries = 0; tries < 25; ++tries) {
    e2e::Sleep(0.2);
    report = test_support::Compare_With_Model(
        whole, Area_Of(Screenshot(), {0, 0, 0, Weston_Desktop::kWidth,
                                      Weston_Desktop::kHeight}));
    if (report.mismatches.empty()) break;
  }
  EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
  ASSERT_FALSE(viewer_->Wait_For_Exit(0.5)) << viewer_->Errors();

  ASSERT_TRUE(Outer_Xdotool("key F1"));
  ASSERT_NO_FATAL_FAILURE(Expect_Native_Picture(test_support::Start_View()));
  ASSERT_FALSE(viewer_->Wait_For_Exit(0.5)) << viewer_->Errors();
  ASSERT_TRUE(Outer_Xdotool("key Escape"));
  Expect_Exit_Code(0);
}

// The compositor gone is no quit: the viewer ends with 1, saying why.
TEST_F(WaylandDriverTest, TheCompositorKilledEndsTheViewerWithOne) {
  ASSERT_NO_FATAL_FAILURE(Start_Native_Windowed());
  desktop_->Kill_Weston();
  EXPECT_EQ(viewer_->Wait_For_Exit(3), 1) << viewer_->Errors();
  EXPECT_NE(viewer_->Errors().find("the Wayland compositor has gone away"),
            std::string::npos)
      << viewer_->Errors();
}

}  // namespace
