// Sharing the desktop: on Xorg (dummy driver) under openbox, with another
// program's window beside the viewer. The pointer is the viewer's only while
// its window has the focus and is not minimised; coming back turns nothing;
// a minimised viewer leaves the X server idle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "tests/e2e/common/other_window.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_manager.h"

namespace {

using e2e::Point;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
using e2e::kDesktopMode;
using e2e::kViewerMode;
constexpr Point kCentre = {320, 240};

bool operator==(const Point& a, const Point& b) {
  return a.x == b.x && a.y == b.y;
}

std::string Text(const Point& p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

bool Move_Pointer(const Point& to) {
  return e2e::Xdotool("mousemove " + std::to_string(to.x) + " " +
                      std::to_string(to.y));
}

// Seconds of CPU the process has used (user and system), from /proc.
double Cpu_Seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // Fields after the command's closing parenthesis: state is field 3; user
  // and system time are fields 14 and 15.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  unsigned long long user = 0, system = 0;
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stoull(field);
    if (number == 15) system = std::stoull(field);
  }
  return static_cast<double>(user + system) / sysconf(_SC_CLK_TCK);
}

class ViewerFocusTest : public e2e::Viewer_Fixture {
 protected:
  void SetUp() override {
    Start_Xorg();
    if (Stopped()) return;
    window_manager_ = std::make_unique<e2e::Window_Manager>();
    ASSERT_EQ(window_manager_->problem(), "");
    other_ = std::make_unique<e2e::Other_Window>(600, 400, 300, 200);
    ASSERT_EQ(other_->problem(), "");
    ASSERT_TRUE(Move_Pointer(kCentre));
  }
  void TearDown() override {
    viewer_.reset();  // the viewer goes before its desktop
    other_.reset();
    window_manager_.reset();
  }

  // Answers the question with this key and waits for the first frames.
  void Start(const std::string& key) {
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, key));
    ASSERT_NO_FATAL_FAILURE(Wait_For_Drawn_Window());
  }

  void Wait_For_Drawn_Window() {
    const auto window = e2e::Wait_For_Window(e2e::kTitle);
    ASSERT_TRUE(window) << viewer_->Errors();
    ASSERT_TRUE(e2e::Wait_Until_Framed(*window));
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  }

  // Moves the pointer there until it stays, as it does once the viewer has
  // let it go, and then watches it stay for a second. Says what it saw.
  std::string Pointer_Stays_Where_Moved(const Point& to) {
    const auto start = std::chrono::steady_clock::now();
    const bool let_go = e2e::Poll(5, [&] {
      Move_Pointer(to);
      e2e::Sleep(0.2);
      return e2e::Cursor_Position() == to;
    });
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
            .count();
    std::printf("pointer let go within %.2f s\n", waited);
    if (!let_go)
      return "moved to " + Text(to) + ", the pointer is at " +
             Text(e2e::Cursor_Position());
    for (int i = 0; i < 10; ++i) {
      e2e::Sleep(0.1);
      const Point now = e2e::Cursor_Position();
      if (!(now == to)) return "moved to " + Text(to) + ", then " + Text(now);
    }
    return "";
  }

  // The viewer has the pointer again once it has put it at the centre.
  bool Wait_Until_Held() {
    return e2e::Poll(5, [] { return e2e::Cursor_Position() == kCentre; });
  }

  bool Activate_Viewer() {
    return e2e::Xdotool("windowactivate --sync " + std::to_string(window_->id));
  }

  // The start view in the client area at (left, top). A window just
  // brought back may take a few frames to be drawn again (more under the
  // sanitizers); a turn, once made, would never go.
  void Expect_Start_Picture(int left, int top) {
    e2e::Sleep(0.3);  // frames enough for any turn to show
    test_support::Frame_Report report;
    e2e::Poll(3, [&] {
      report = test_support::Compare_With_Model(
          test_support::Start_View(),
          e2e::Client_Area(e2e::Take_Screenshot(), left, top));
      return report.mismatches.empty();
    });
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
    EXPECT_GT(report.Matched(Surface::kSky), 1000);
  }

  std::unique_ptr<e2e::Window_Manager> window_manager_;
  std::unique_ptr<e2e::Other_Window> other_;
};

TEST_F(ViewerFocusTest, AwayThePointerIsFreeAndBackTheViewIsAsItWas) {
  struct Case {
    const char* name;
    bool minimise;
  };
  for (const Case& c : {Case{"another program takes the focus", false},
                        Case{"minimised", true}}) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(Move_Pointer(kCentre));
    ASSERT_NO_FATAL_FAILURE(Start("Escape"));  // No: windowed

    if (c.minimise)
      ASSERT_TRUE(
          e2e::Xdotool("windowminimize --sync " + std::to_string(window_->id)));
    else
      ASSERT_TRUE(other_->Take_Focus());
    EXPECT_EQ(Pointer_Stays_Where_Moved({800, 600}), "");
    EXPECT_EQ(Pointer_Stays_Where_Moved({100, 700}), "");

    // Back, with the pointer far from the centre: no turn.
    ASSERT_TRUE(Activate_Viewer());
    EXPECT_TRUE(Wait_Until_Held()) << Text(e2e::Cursor_Position());
    Expect_Start_Picture(window_->x, window_->y);

    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
  }
}

TEST_F(ViewerFocusTest, ClickingNoOpensTheStartView) {
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  // The window manager frames and places the box after it is listed: its
  // buttons are where they stay only once it is framed and holds still.
  ASSERT_TRUE(e2e::Wait_Until_Framed(*question_));
  ASSERT_TRUE(e2e::Poll(5, [this] {
    const auto before = e2e::Find_Window(e2e::kStartQuestion);
    e2e::Sleep(0.2);
    question_ = e2e::Find_Window(e2e::kStartQuestion);
    return before && question_ && before->x == question_->x &&
           before->y == question_->y;
  }));
  // Yes and No sit side by side at the foot of the box, No to the right
  // of its middle. A click the box is not ready for yet is clicked again.
  const Point no = {question_->x + question_->width / 2 + 45,
                    question_->y + question_->height - 25};
  ASSERT_TRUE(e2e::Poll(5, [&no] {
    Move_Pointer(no);
    e2e::Xdotool("click 1");
    return e2e::Wait_Until_Gone(e2e::kStartQuestion, 1);
  }));
  ASSERT_NO_FATAL_FAILURE(Wait_For_Drawn_Window());
  EXPECT_FALSE(e2e::Find_Window(e2e::kStartQuestion)) << "No was not clicked";
  EXPECT_TRUE(Wait_Until_Held()) << Text(e2e::Cursor_Position());
  Expect_Start_Picture(window_->x, window_->y);
}

TEST_F(ViewerFocusTest, FullscreenAwayGivesTheDesktopBackAndReturns) {
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Return"));
  ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());

  ASSERT_TRUE(other_->Take_Focus());
  EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
  EXPECT_EQ(Pointer_Stays_Where_Moved({800, 600}), "");

  ASSERT_TRUE(Activate_Viewer());
  EXPECT_TRUE(e2e::Wait_For_Mode(kViewerMode));
  EXPECT_TRUE(Wait_Until_Held()) << Text(e2e::Cursor_Position());
  Expect_Start_Picture(0, 0);

  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
}

// Measured over seconds of a minimised viewer: an end-to-end bound, with
// room to spare, on what the viewer costs the X server.
TEST_F(ViewerFocusTest, MinimisedTheXServerIsIdle) {
  ASSERT_NO_FATAL_FAILURE(Start("Escape"));
  ASSERT_TRUE(
      e2e::Xdotool("windowminimize --sync " + std::to_string(window_->id)));
  EXPECT_EQ(Pointer_Stays_Where_Moved({800, 600}), "");

  constexpr double kSeconds = 4;
  const double server_before = Cpu_Seconds(xorg_->pid());
  const double viewer_before = Cpu_Seconds(viewer_->Process_Id());
  e2e::Sleep(kSeconds);
  const double server = (Cpu_Seconds(xorg_->pid()) - server_before) / kSeconds;
  const double viewer =
      (Cpu_Seconds(viewer_->Process_Id()) - viewer_before) / kSeconds;
  std::printf("minimised: X server %.1f %%, viewer %.1f %% of a core\n",
              100 * server, 100 * viewer);
  EXPECT_LT(server, 0.05);
}

}  // namespace
