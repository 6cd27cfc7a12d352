// The Windows build under Wine, on a private X server with Mesa, next to
// the Linux build: the same start frame, the same fallback question, the
// same exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "harness/processes/child_process.h"
#include "tests/e2e/common/other_window.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_manager.h"

namespace {

using e2e::kTitle;
using e2e::Press_Key_In;
using e2e::Wait_For_Window;
using test_support::Rgb;

// The environment may name another quarnel.exe and runner: the Windows
// stage runs the program unpacked from its zip that way.
std::string From_Environment(const char* name, const char* otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? value : otherwise;
}

const std::vector<std::string> kLinuxViewer = {QUARNEL_BINARY};
const std::vector<std::string> kWindowsViewer = {
    From_Environment("QUARNEL_WINE_RUN", QUARNEL_WINE_RUN),
    From_Environment("QUARNEL_WINDOWS_EXE", QUARNEL_WINDOWS_EXE)};

// At most this share of the pixels may differ between the two builds, and
// only where the Linux frame has an edge within kEdgeRadius pixels.
constexpr double kMaxDifferentShare = 0.01;
constexpr int kEdgeRadius = 2;

// A 640 x 480 client area, top row first.
struct Frame {
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[y * 640 + x]; }
};

Frame Client_Area(const e2e::Screenshot& shot, const e2e::Window_Info& window) {
  Frame frame;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      frame.pixels.push_back(shot.At(window.x + x, window.y + y));
  return frame;
}

bool Near_An_Edge(const Frame& frame, int x, int y) {
  for (int dy = -kEdgeRadius; dy <= kEdgeRadius; ++dy)
    for (int dx = -kEdgeRadius; dx <= kEdgeRadius; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= 640 || ny >= 480) continue;
      if (!test_support::Near(frame.At(nx, ny), frame.At(x, y))) return true;
    }
  return false;
}

class WineViewerTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    Start_Xvfb();
    ASSERT_NO_FATAL_FAILURE(Start_Wine_Session());
  }

  // A wineserver of this test's own. A Wine session's desktop process stays
  // on the display it started on, and a program that joins a session left
  // from an earlier test shows its windows through a desktop whose display
  // is gone. This one starts the session on this test's display; it ends
  // with the test, and every program of the session with it.
  void Start_Wine_Session() {
    // SIGINT has the server end every program of its session before it
    // goes; on SIGTERM it would leave them waiting for it forever.
    harness::Child_Setup setup;
    setup.death_signal = SIGINT;
    setup.stop_signal = SIGINT;
    wine_server_ = std::make_unique<harness::Child_Process>(
        std::vector<std::string>{kWindowsViewer.front(), "--server"}, setup);
    const std::string socket =
        "/proc/" + std::to_string(wine_server_->pid()) + "/cwd/socket";
    // It listens once its socket is in its own directory.
    const bool listening =
        e2e::Poll(30,
                  [&] {
                    struct stat status;
                    return wine_server_->Has_Ended() ||
                           (stat(socket.c_str(), &status) == 0 &&
                            S_ISSOCK(status.st_mode));
                  }) &&
        !wine_server_->Has_Ended();
    ASSERT_TRUE(listening) << "the test's wineserver did not start";
  }

  void TearDown() override {
    EXPECT_FALSE(wine_server_ && wine_server_->Has_Ended())
        << "the test's wineserver ended before the test";
  }

  // Starts a viewer and waits for its start question.
  std::optional<e2e::Window_Info> Start(
      const std::vector<std::string>& viewer) {
    e2e::Xdotool("mousemove 320 240");
    // Wine starts slowly the first time on a new display.
    Start_Viewer(viewer, 60);
    return question_;
  }

  // Answers the start question with this key. Under a window manager the
  // box is listed before it is framed and takes keys, and framing can
  // replace the window first listed: the key goes to the box as it is now,
  // again until the box is gone.
  static bool Answer_Start_Question(const std::string& key) {
    return e2e::Poll(30, [&key] {
      const auto question = e2e::Find_Window(e2e::kStartQuestion);
      if (question) Press_Key_In(*question, key);
      return e2e::Wait_Until_Gone(e2e::kStartQuestion, 1);
    });
  }

  // Waits until the window shows the scene, and returns its client area.
  Frame Drawn_Frame(const e2e::Window_Info& window) {
    EXPECT_TRUE(e2e::Wait_Until_Drawn(window, 30)) << viewer_->Errors();
    e2e::Sleep(0.3);  // a few frames more, to be sure it has settled
    return Client_Area(e2e::Take_Screenshot(), window);
  }

  // The viewer's window once it is the 640 x 480 client area, shown. Under
  // load, Wine can show the window at its outer size, frame included,
  // before it settles, and it makes the window some time before it shows it.
  static std::optional<e2e::Window_Info> Wait_For_Client_Area() {
    return e2e::Poll(30, []() -> std::optional<e2e::Window_Info> {
      const auto window = e2e::Find_Window(kTitle);
      if (window && window->width == 640 && window->height == 480 &&
          e2e::Is_Viewable(*window))
        return window;
      return std::nullopt;
    });
  }
  std::string Seen_Instead() const {
    const auto window = e2e::Find_Window(kTitle);
    return (window ? "the window is " + std::to_string(window->width) + "x" +
                         std::to_string(window->height)
                   : std::string("no window")) +
           "; " + viewer_->Errors();
  }

  // Whether the viewer holds the pointer at the centre, as it does only
  // while it has the focus: taken off the centre, the pointer comes back.
  static bool Holds_The_Pointer() {
    e2e::Xdotool("mousemove 330 240");
    return e2e::Poll(10, [] {
      const e2e::Point at = e2e::Cursor_Position();
      return at.x == 320 && at.y == 240;
    });
  }

  // Escape in the viewer's window. Wine takes keys only in a window that
  // has the input focus, and gives it the focus some time after X has: the
  // key goes once the viewer shows that it has the focus.
  void Press_Escape(const e2e::Window_Info& window) {
    ASSERT_TRUE(e2e::Xdotool("windowfocus " + std::to_string(window.id)))
        << "X gave the viewer's window no focus";
    ASSERT_TRUE(Holds_The_Pointer()) << "the viewer did not take the focus";
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
  }

  std::unique_ptr<harness::Child_Process> wine_server_;
};

TEST_F(WineViewerTest, StartFrameMatchesTheLinuxBuild) {
  // The Linux build: No is Escape in its message box.
  const auto linux_question = Start(kLinuxViewer);
  ASSERT_TRUE(linux_question) << viewer_->Errors();
  ASSERT_TRUE(Press_Key_In(*linux_question, "Escape"));
  const auto linux_window = Wait_For_Window(kTitle);
  ASSERT_TRUE(linux_window) << viewer_->Errors();
  const Frame linux_frame = Drawn_Frame(*linux_window);
  Press_Escape(*linux_window);
  Expect_Exit_Code(0, 30);

  // The Windows build: Wine's message box answers No to N. Passing the
  // pointer over the box first lets Wine know where it is, so that the
  // first frame finds it at the centre and turns nothing.
  const auto question = Start(kWindowsViewer);
  ASSERT_TRUE(question) << viewer_->Errors();
  e2e::Xdotool("mousemove " + std::to_string(question->x + 10) + " " +
               std::to_string(question->y + 10) +
               " sleep 0.2 mousemove 320 240");
  e2e::Sleep(0.2);
  ASSERT_TRUE(Press_Key_In(*question, "n"));
  const auto window = Wait_For_Client_Area();
  ASSERT_TRUE(window) << Seen_Instead();
  const Frame wine_frame = Drawn_Frame(*window);
  Press_Escape(*window);
  Expect_Exit_Code(0, 30);
  EXPECT_FALSE(e2e::Find_Window(kTitle));

  int equal = 0, away_from_edges = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (test_support::Near(wine_frame.At(x, y), linux_frame.At(x, y))) {
        ++equal;
      } else if (!Near_An_Edge(linux_frame, x, y)) {
        ++away_from_edges;
        if (away_from_edges <= 10)
          ADD_FAILURE() << "(" << x << "," << y << ") Linux "
                        << test_support::Text(linux_frame.At(x, y)) << ", Wine "
                        << test_support::Text(wine_frame.At(x, y));
      }
    }
  const int total = 640 * 480;
  std::cout << "Wine and Linux start frames: " << equal << " of " << total
            << " pixels equal (" << 100.0 * equal / total << " %), "
            << total - equal << " differ, " << away_from_edges
            << " of those away from edges\n";
  RecordProperty("equal_pixels", equal);
  EXPECT_GE(equal, total * (1 - kMaxDifferentShare));
  EXPECT_EQ(away_from_edges, 0);
  // And what both show is the start frame, not some other view.
  const auto report = test_support::Compare_With_Model(
      test_support::Start_View(),
      [&](int column, int row) { return linux_frame.At(column, 479 - row); });
  EXPECT_TRUE(report.mismatches.empty()) << report.mismatches.front();
  EXPECT_GT(report.Matched(test_support::Surface::kSphere), 500);
}

TEST_F(WineViewerTest, RefusedFullscreenModeAsksWhetherToRunWindowed) {
  // This display has no 640 x 480 mode, so Wine refuses the full-screen one.
  const auto question = Start(kWindowsViewer);
  ASSERT_TRUE(question) << viewer_->Errors();
  ASSERT_TRUE(Press_Key_In(*question, "Return"));  // Yes
  const auto fallback = Wait_For_Window("OPENGL", 30);
  ASSERT_TRUE(fallback) << "no fallback question; " << viewer_->Errors();
  ASSERT_TRUE(Press_Key_In(*fallback, "Return"));  // Yes: windowed
  const auto window = Wait_For_Client_Area();
  ASSERT_TRUE(window) << Seen_Instead();
  Press_Escape(*window);
  Expect_Exit_Code(0, 30);
}

// Windows tells the viewer it has lost the focus, and the viewer lets the
// pointer go: moved elsewhere, it stays there, and the view does not turn
// by it. (Wine itself ignores a warp from a program without the focus, so
// the view is what shows a viewer that still looks with the mouse.)
TEST_F(WineViewerTest, LosingTheFocusLetsThePointerGo) {
  // A window manager moves the focus, as on a desktop.
  const e2e::Window_Manager window_manager;
  ASSERT_EQ(window_manager.problem(), "");
  e2e::Other_Window other(700, 500, 200, 150);
  ASSERT_EQ(other.problem(), "");
  const auto question = Start(kWindowsViewer);
  ASSERT_TRUE(question) << viewer_->Errors();
  ASSERT_TRUE(Answer_Start_Question("n")) << viewer_->Errors();
  const auto window = Wait_For_Client_Area();
  ASSERT_TRUE(window) << Seen_Instead();
  EXPECT_TRUE(Holds_The_Pointer())
      << "the viewer does not hold the pointer while it has the focus";
  const Frame focused = Drawn_Frame(*window);

  ASSERT_TRUE(other.Take_Focus());
  const bool let_go = e2e::Poll(10, [] {
    e2e::Xdotool("mousemove 800 600");
    e2e::Sleep(0.3);
    const e2e::Point at = e2e::Cursor_Position();
    return at.x == 800 && at.y == 600;
  });
  EXPECT_TRUE(let_go) << "the pointer is held at (" << e2e::Cursor_Position().x
                      << ", " << e2e::Cursor_Position().y << ")";
  e2e::Sleep(1);
  EXPECT_EQ(e2e::Cursor_Position().x, 800);
  EXPECT_EQ(e2e::Cursor_Position().y, 600);
  const Frame away = Client_Area(e2e::Take_Screenshot(), *window);
  int differ = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (!test_support::Near(away.At(x, y), focused.At(x, y))) ++differ;
  EXPECT_LT(differ, 640 * 480 * kMaxDifferentShare)
      << "the view turned while the viewer was away: " << differ
      << " pixels changed";
  // Back through the window manager, which Wine follows, and Escape once
  // the viewer has the focus again.
  e2e::Xdotool("windowactivate --sync " + std::to_string(window->id));
  ASSERT_TRUE(Holds_The_Pointer()) << "the viewer did not take the focus back";
  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0, 30);
}

}  // namespace
