// The desktop stays the user's, on Xorg with the dummy driver: several
// viewers at once, the user's own display changes, another program's grab,
// and a window manager that goes away. Whatever the viewers do, the display
// mode that comes back is the one the user last set.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/common/monitors.h"
#include "tests/e2e/common/viewer_fixture.h"
#include "tests/e2e/common/window_manager.h"

namespace {

using e2e::Has_Focus;
using e2e::kDesktopMode;
using e2e::kStartQuestion;
using e2e::kViewerMode;
using e2e::Size;
using e2e::Viewer_Process;
using test_support::Listed;
using test_support::Surface;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};
constexpr Size kUsersOwnMode = {800, 600};

bool Xrandr(const std::string& arguments) {
  return std::system(("xrandr " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The start view in the 640 x 480 area at the screen's origin.
void Expect_Start_Picture_At_Origin() {
  test_support::Frame_Report report;
  e2e::Poll(3, [&] {
    report = test_support::Compare_With_Model(
        test_support::Start_View(), e2e::Client_Area(e2e::Take_Screenshot()));
    return report.mismatches.empty();
  });
  EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
  EXPECT_GT(report.Matched(Surface::kSphere), 500);
}

// The mode stays as it is for a while, as when nothing more changes it.
bool Mode_Stays(Size mode) {
  for (int look = 0; look < 10; ++look) {
    if (!(e2e::Monitor_Mode() == mode && e2e::Screen_Size() == mode))
      return false;
    e2e::Sleep(0.1);
  }
  return true;
}

class UsersDesktopTest : public e2e::Viewer_Fixture {
 protected:
  std::unique_ptr<e2e::Window_Manager> window_manager_;
};

// How a viewer is ended.
enum class Ending { kEscape, kSigterm, kSigkill };

void End(Viewer_Process& viewer, Ending ending) {
  if (ending == Ending::kEscape)
    e2e::Xdotool("key Escape");  // to the viewer with the focus
  else
    viewer.Signal(ending == Ending::kSigterm ? SIGTERM : SIGKILL);
  EXPECT_TRUE(viewer.Wait_For_Exit()) << "the viewer did not end";
}

// Two viewers, A started first, both full-screen or A windowed. One ends
// while the other still runs, then the other: the one still running keeps
// its mode, and the desktop's own comes back with the last.
TEST_F(UsersDesktopTest, TwoViewersLeaveTheUsersModeWhateverTheOrder) {
  struct Case {
    const char* name;
    bool a_fullscreen;
    bool a_ends_first;
    Ending first, second;
  };
  const Case cases[] = {
      {"A then B, by SIGTERM then Escape", true, true, Ending::kSigterm,
       Ending::kEscape},
      {"A killed under B, then B by Escape", true, true, Ending::kSigkill,
       Ending::kEscape},
      {"B by Escape, then A by SIGTERM", true, false, Ending::kEscape,
       Ending::kSigterm},
      {"B killed, then A", true, false, Ending::kSigkill, Ending::kSigterm},
      {"A windowed, B killed, then A by Escape", false, false, Ending::kSigkill,
       Ending::kEscape},
  };
  for (const bool with_window_manager : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (with_window_manager
                                              ? ", under openbox"
                                              : ", no window manager"));
      Start_Xorg();
      if (Stopped()) return;
      if (with_window_manager) {
        window_manager_ = std::make_unique<e2e::Window_Manager>();
        ASSERT_EQ(window_manager_->problem(), "");
      }
      auto a =
          e2e::Start_Answering(kViewer, c.a_fullscreen ? "Return" : "Escape");
      ASSERT_TRUE(a);
      if (c.a_fullscreen) {
        ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << a->Errors();
      }
      ASSERT_TRUE(e2e::Wait_For_Window(e2e::kTitle));
      auto b = e2e::Start_Answering(kViewer, "Return");
      ASSERT_TRUE(b);
      ASSERT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << b->Errors();
      // A full-screen shows the same picture: B's window is known by the
      // focus it takes.
      ASSERT_TRUE(e2e::Poll(10, [&] { return Has_Focus(*b); }));
      Expect_Start_Picture_At_Origin();  // B's, over the whole monitor

      Viewer_Process& first = c.a_ends_first ? *a : *b;
      Viewer_Process& second = c.a_ends_first ? *b : *a;
      End(first, c.first);
      if (c.a_ends_first) {
        // B still runs full-screen: its mode and picture stay.
        EXPECT_TRUE(Mode_Stays(kViewerMode));
        Expect_Start_Picture_At_Origin();
      } else {
        EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
        // Back to A, as the user would go: it takes its mode again if it is
        // full-screen.
        // Waited for, not taken from one listing: under the sanitizers on
        // Debian 13 a listing right after the mode came back once lacked
        // A's window.
        const auto window_a = e2e::Wait_For_Window(e2e::kTitle, 5);
        ASSERT_TRUE(window_a) << a->Errors();
        ASSERT_TRUE(e2e::Xdotool(
            (with_window_manager ? "windowactivate --sync " : "windowfocus ") +
            std::to_string(window_a->id)));
        ASSERT_TRUE(e2e::Poll(5, [&] { return Has_Focus(*a); }));
        if (c.a_fullscreen) {
          EXPECT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << a->Errors();
        }
      }
      End(second, c.second);
      EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode))
          << e2e::Described(e2e::Monitors()) << "; A: " << a->Errors()
          << "; B: " << b->Errors();
      EXPECT_TRUE(Mode_Stays(kDesktopMode));
      window_manager_.reset();
    }
  }
}

// The user changes the display while the viewer runs windowed: full-screen
// and back, and the end, give the user's change back, not the mode the
// viewer started at.
TEST_F(UsersDesktopTest, TheUsersOwnModeChangeStays) {
  Start_Xorg();
  if (Stopped()) return;
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Escape"));  // No
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  ASSERT_TRUE(Xrandr("--output DUMMY0 --mode 800x600"));
  ASSERT_TRUE(e2e::Wait_For_Mode(kUsersOwnMode));

  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode(kViewerMode)) << viewer_->Errors();
  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Wait_For_Mode(kUsersOwnMode))
      << e2e::Described(e2e::Monitors()) << ", screen " << e2e::Screen_Size()
      << "; " << viewer_->Errors();
  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_TRUE(Mode_Stays(kUsersOwnMode));
}

// Two monitors; the user turns the second one off while the viewer runs
// windowed: after full-screen and back, and after the end, it stays off.
TEST_F(UsersDesktopTest, AMonitorTheUserTurnedOffStaysOff) {
  Start_Xorg(harness::Xorg_Desktop::kRoomForTwoMonitors);
  if (Stopped()) return;
  ASSERT_TRUE(Xrandr("--addmode DUMMY1 1024x768"));
  ASSERT_TRUE(Xrandr("--output DUMMY1 --mode 1024x768 --pos 1024x0"));
  ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, "Escape"));  // No
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  ASSERT_TRUE(Xrandr("--output DUMMY1 --off"));
  const std::vector<e2e::Monitor> users = {{"DUMMY0", 0, 0, 1024, 768, true}};
  ASSERT_TRUE(e2e::Poll(5, [&] { return e2e::Monitors() == users; }))
      << e2e::Described(e2e::Monitors());

  const std::vector<e2e::Monitor> fullscreen = {
      {"DUMMY0", 0, 0, 640, 480, true}};
  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Poll(5, [&] { return e2e::Monitors() == fullscreen; }))
      << e2e::Described(e2e::Monitors());
  ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
  EXPECT_TRUE(e2e::Poll(5, [&] { return e2e::Monitors() == users; }))
      << e2e::Described(e2e::Monitors());
  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
  EXPECT_EQ(e2e::Monitors(), users) << e2e::Described(e2e::Monitors());
}

bool Grab_Is_Held() {
  return harness::Output_Of("xprop -root _QUARNEL_TEST_GRAB 2>/dev/null")
             .find("= 1") != std::string::npos;
}

// Another program grabs the keyboard and the pointer while the viewer has
// the focus, as a screen locker does, or the pointer alone: the pointer is
// free for as long as the grab lasts, motion turns nothing, and afterwards
// the view is as it was, the pointer held again.
TEST_F(UsersDesktopTest, AnotherProgramsGrabTakesTheFocus) {
  struct Case {
    const char* name;
    const char* answer;
    const char* grabbed;
  };
  const Case cases[] = {
      {"windowed, keyboard and pointer", "Escape", "both"},
      {"full-screen, keyboard and pointer", "Return", "both"},
      {"windowed, the pointer alone", "Escape", "pointer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg();
    if (Stopped()) return;
    window_manager_ = std::make_unique<e2e::Window_Manager>();
    ASSERT_EQ(window_manager_->problem(), "");
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, c.answer));
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    const e2e::Point centre = {320, 240};  // where the viewer holds it

    harness::Child_Process grabber(
        std::vector<std::string>{QUARNEL_GRABBER, c.grabbed});
    ASSERT_TRUE(e2e::Poll(5, Grab_Is_Held));
    // The viewer hears of the grab with its next look at its events, a
    // frame at most after the grab began: no hand moves faster than that.
    e2e::Sleep(0.3);
    const auto pointer_stays_at = [](int x, int y) {
      e2e::Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
      for (int look = 0; look < 10; ++look) {
        e2e::Sleep(0.1);
        const e2e::Point now = e2e::Cursor_Position();
        if (now.x != x || now.y != y) return false;
      }
      return true;
    };
    EXPECT_TRUE(pointer_stays_at(centre.x + 300, centre.y));
    EXPECT_TRUE(pointer_stays_at(centre.x, centre.y + 100));
    EXPECT_EQ(grabber.Wait_For_Exit(0), std::nullopt) << "the grab ended";

    grabber.Signal(SIGTERM);
    ASSERT_TRUE(grabber.Wait_For_Exit(5));
    EXPECT_TRUE(e2e::Poll(5, [&] {
      const e2e::Point now = e2e::Cursor_Position();
      return now.x == 320 && now.y == 240;
    })) << "the pointer was not held again";
    // Where the window manager has the window now, on a slow machine
    // perhaps still placing it after its first frames. A turn, once made,
    // never goes, so the picture may take a few looks to settle.
    test_support::Frame_Report report;
    e2e::Poll(3, [&] {
      const auto window = e2e::Find_Window(e2e::kTitle);
      if (!window) return false;
      report = test_support::Compare_With_Model(
          test_support::Start_View(),
          e2e::Client_Area(e2e::Take_Screenshot(), window->x, window->y));
      return report.mismatches.empty();
    });
    EXPECT_TRUE(report.mismatches.empty()) << Listed(report.mismatches);
    EXPECT_GT(report.Matched(Surface::kSphere), 500);
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
    window_manager_.reset();
  }
}

// The window manager goes while the viewer runs (a crash, or the user ends
// it): the viewer takes the keyboard back, or takes it when clicked, and
// then F1 and Escape work as before, full-screen covering the monitor.
TEST_F(UsersDesktopTest, WithoutTheWindowManagerKeysStillWork) {
  struct Case {
    const char* name;
    const char* answer;
    int signal_number;
  };
  const Case cases[] = {{"windowed, openbox killed", "Escape", SIGKILL},
                        {"full-screen, openbox killed", "Return", SIGKILL},
                        {"full-screen, openbox ended", "Return", SIGTERM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start_Xorg();
    if (Stopped()) return;
    window_manager_ = std::make_unique<e2e::Window_Manager>();
    ASSERT_EQ(window_manager_->problem(), "");
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, c.answer));
    const bool fullscreen = c.answer[0] == 'R';
    ASSERT_TRUE(e2e::Wait_For_Mode(fullscreen ? kViewerMode : kDesktopMode));
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    ASSERT_TRUE(window_manager_->End_By(c.signal_number));
    e2e::Sleep(0.5);
    // A click on the viewer, as a user whose keys found nothing would.
    ASSERT_TRUE(e2e::Xdotool("mousemove 320 240 click 1"));

    ASSERT_NO_FATAL_FAILURE(Switch_With_F1());
    EXPECT_TRUE(e2e::Wait_For_Mode(fullscreen ? kDesktopMode : kViewerMode))
        << viewer_->Errors();
    if (!fullscreen) {
      // Full-screen now, without a window manager: over the whole monitor.
      EXPECT_EQ(window_->x, 0);
      EXPECT_EQ(window_->y, 0);
      EXPECT_EQ(window_->width, kViewerMode.width);
      EXPECT_EQ(window_->height, kViewerMode.height);
      Expect_Start_Picture_At_Origin();
    }
    ASSERT_TRUE(e2e::Xdotool("key Escape"));
    Expect_Exit_Code(0);
    EXPECT_TRUE(e2e::Wait_For_Mode(kDesktopMode));
  }
}

// The window manager is killed while the start question waits: No, clicked,
// still opens the start view (GLUT, starting, would end the program on the
// word the window manager left on the root), and Escape ends it.
TEST_F(UsersDesktopTest, WindowManagerKilledAtTheQuestion) {
  Start_Xorg();
  if (Stopped()) return;
  window_manager_ = std::make_unique<e2e::Window_Manager>();
  ASSERT_EQ(window_manager_->problem(), "");
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
  ASSERT_TRUE(e2e::Wait_Until_Framed(*question_));
  ASSERT_TRUE(window_manager_->End_By(SIGKILL));
  e2e::Sleep(0.5);  // the box goes back to the root window
  // Yes and No sit side by side at the foot of the box, No to the right of
  // its middle.
  ASSERT_TRUE(e2e::Poll(5, [this] {
    question_ = e2e::Find_Window(kStartQuestion);
    if (!question_) return true;  // answered by an earlier click
    e2e::Xdotool("mousemove " +
                 std::to_string(question_->x + question_->width / 2 + 45) +
                 " " + std::to_string(question_->y + question_->height - 25) +
                 " click 1");
    return e2e::Wait_Until_Gone(kStartQuestion, 1);
  }));
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  Expect_Start_Picture_At_Origin();
  ASSERT_TRUE(e2e::Xdotool("key Escape"));
  Expect_Exit_Code(0);
}

}  // namespace
