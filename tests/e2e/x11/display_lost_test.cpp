// The X server ending under the viewer, as at a logout or when a Wayland
// compositor and its XWayland crash: whatever the viewer is doing, it ends
// within a second with a non-zero code, and nothing of it stays running.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/common/viewer_fixture.h"

// Last: Xlib's macros (None, Bool) would clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace {

using e2e::kStartQuestion;
using e2e::Press_Key_In;
using e2e::Wait_For_Window;

const std::vector<std::string> kViewer = {QUARNEL_BINARY};

// A second would do; the margin is for a loaded machine. A viewer caught by
// the fault never ends at all.
constexpr double kEndWithinSeconds = 3;

struct Answer {
  const char* box;
  const char* key;
};

class DisplayLostTest : public e2e::Viewer_Fixture {
 protected:
  // Answers the boxes in turn, each once it is up.
  void Answer_Boxes(const std::vector<Answer>& answers) {
    for (const Answer& answer : answers) {
      const auto box = Wait_For_Window(answer.box);
      ASSERT_TRUE(box) << "no \"" << answer.box << "\"; " << viewer_->Errors();
      ASSERT_TRUE(Press_Key_In(*box, answer.key));
      ASSERT_TRUE(e2e::Wait_Until_Gone(answer.box));
    }
  }

  // Ends the X server, which the stop function does, and checks how the
  // viewer and everything it started end.
  template <typename Stop_Server>
  void Expect_Viewer_Ends_When(Stop_Server stop_server) {
    const int group = viewer_->Process_Id();
    const std::vector<int> children = e2e::Children_Of(group);
    const auto started = std::chrono::steady_clock::now();
    stop_server();
    const auto code = viewer_->Wait_For_Exit(kEndWithinSeconds);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(code) << "the viewer was still running " << kEndWithinSeconds
                      << " s after its X server ended; " << viewer_->Errors();
    EXPECT_NE(*code, 0);
    EXPECT_LT(took.count(), kEndWithinSeconds);
    EXPECT_NE(viewer_->Errors().find("X display has gone away"),
              std::string::npos)
        << viewer_->Errors();
    EXPECT_TRUE(e2e::Wait_Until_Ended(children, 2));
    EXPECT_EQ(e2e::Process_Group(group), std::vector<int>{});
  }
};

// Xvfb has no 640 x 480 mode, so Yes brings the fallback question and No
// to that the closing message.
TEST_F(DisplayLostTest, OnXvfbAtEveryBoxAndWindowed) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    const char* waiting_at;  // a box's caption, or null for the window
  };
  const Case cases[] = {
      {"at the start question", {}, kStartQuestion},
      {"windowed", {{kStartQuestion, "Escape"}}, nullptr},
      {"at the fallback question", {{kStartQuestion, "Return"}}, "OPENGL"},
      {"at the closing message",
       {{kStartQuestion, "Return"}, {"OPENGL", "Escape"}},
       "ERROR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Start_Xvfb());
    ASSERT_NO_FATAL_FAILURE(Start_Viewer(kViewer));
    ASSERT_NO_FATAL_FAILURE(Answer_Boxes(c.answers));
    if (c.waiting_at)
      ASSERT_TRUE(Wait_For_Window(c.waiting_at)) << viewer_->Errors();
    else
      ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    Expect_Viewer_Ends_When([this] { xvfb_.reset(); });
  }
}

// Xorg changes the mode for full-screen, and the display guardian then runs
// beside the viewer: it must end too.
TEST_F(DisplayLostTest, OnXorgFullscreenAndWindowed) {
  for (const char* answer : {"Return", "Escape"}) {
    SCOPED_TRACE(answer[0] == 'R' ? "full-screen" : "windowed");
    Start_Xorg();
    if (Stopped()) return;
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Answering(kViewer, answer));
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
    Expect_Viewer_Ends_When([this] { xorg_.reset(); });
  }
}

}  // namespace

// The server closes the viewer's connection and runs on, as after xkill or
// a window manager's force-quit: the viewer says so, not that the server
// ended, and the guardian gives the desktop its mode back.
class ConnectionClosedTest : public e2e::Viewer_Fixture {
 protected:
  // Xorg, and the viewer on it with its window drawn, full-screen or in a
  // window; nothing where Xorg cannot run here (the test then stops).
  void Start_Viewer_Drawn(bool fullscreen) {
    Start_Xorg();
    if (Stopped()) return;
    ASSERT_NO_FATAL_FAILURE(
        Start_Viewer_Answering(kViewer, fullscreen ? "Return" : "Escape"));
    if (fullscreen) {
      ASSERT_TRUE(e2e::Wait_For_Mode(e2e::kViewerMode));
    }
    ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
  }

  // The viewer ended with exit code 1 and the desktop's mode back; what it
  // said on the way.
  void Expect_Ended_With_Mode_Back(std::string* said) {
    ASSERT_NO_FATAL_FAILURE(Expect_Exit_Code(1, kEndWithinSeconds));
    *said = viewer_->Errors();
    EXPECT_TRUE(e2e::Wait_For_Mode(e2e::kDesktopMode));
  }
};

TEST_F(ConnectionClosedTest, XkillEndsTheViewerSayingWhatHappened) {
  for (const bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "full-screen" : "windowed");
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Drawn(fullscreen));
    if (Stopped()) return;
    ASSERT_EQ(std::system(("xkill -id " + std::to_string(window_->id) +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(Expect_Ended_With_Mode_Back(&said));
    EXPECT_NE(said.find("closed Quarnel's connection"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("X server ended"), std::string::npos) << said;
  }
}

// Another program destroys the viewer's window outright (not through its
// client, as xkill does): the viewer's next request on it is refused.
TEST_F(ConnectionClosedTest, AWindowDestroyedByAnotherProgramEndsTheViewer) {
  for (const bool fullscreen : {true, false}) {
    SCOPED_TRACE(fullscreen ? "full-screen" : "windowed");
    ASSERT_NO_FATAL_FAILURE(Start_Viewer_Drawn(fullscreen));
    if (Stopped()) return;
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XDestroyWindow(other, window_->id);
    XSync(other, False);
    XCloseDisplay(other);
    std::string said;
    ASSERT_NO_FATAL_FAILURE(Expect_Ended_With_Mode_Back(&said));
    EXPECT_NE(said.find("another program destroyed Quarnel's window"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find("X Error of failed request"), std::string::npos)
        << said;
  }
}
