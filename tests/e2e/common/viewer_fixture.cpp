/*
 * Drives the viewer for the end-to-end tests. Start_Xvfb or Start_Xorg brings up a private server
 * and exports it as DISPLAY. Start_Viewer then starts the viewer and sets question_, and
 * Start_Viewer_Answering answers that question by key. The Wait_Until_*Drawn methods set window_
 * once the viewer's window shows more than 1000 violet pixels, and later steps such as
 * Switch_With_F1 rely on it. Focus is read from xdotool's output.
 */
#include "tests/e2e/common/viewer_fixture.h"

#include <cstdlib>

namespace e2e {

namespace {

std::string Focused_Window() {
  std::string id = harness::Output_Of("xdotool getwindowfocus 2>/dev/null");
  while (!id.empty() && id.back() == '\n') id.pop_back();
  return id;
}

}  // namespace

test_support::Pixel_Source Client_Area(const Screenshot& shot, int left,
                                       int top) {
  return [&shot, left, top](int column, int row) {
    // Row 0 is the bottom row of the client area, which is screen row top + 479.
    return shot.At(left + column, top + 479 - row);
  };
}

bool Has_Focus(const Viewer_Process& viewer) {
  const std::string pid =
      harness::Output_Of("xdotool getwindowfocus getwindowpid 2>/dev/null");
  // Empty xdotool output reads as 0.
  return std::atoi(pid.c_str()) == viewer.Process_Id();
}

std::unique_ptr<Viewer_Process> Start_Answering(
    const std::vector<std::string>& command, const std::string& key) {
  auto viewer = std::make_unique<Viewer_Process>(command);
  const auto question = Wait_For_Window(kStartQuestion);
  if (!question) {
    ADD_FAILURE() << "no start question; stderr: " << viewer->Errors();
    return nullptr;
  }
  // Up to five presses, each followed by a wait of up to one second for the box to go.
  for (int attempt = 0; attempt < 5; ++attempt) {
    Press_Key_In(*question, key);
    if (Wait_Until_Gone(kStartQuestion, 1)) return viewer;
  }
  ADD_FAILURE() << "the start question took no " << key;
  return nullptr;
}

void Viewer_Fixture::Start_Xvfb(const std::string& screen) {
  xvfb_ = std::make_unique<harness::Xvfb_Server>(screen);
  ASSERT_FALSE(xvfb_->display().empty()) << "Xvfb did not start";
  xvfb_->Export();
  // (320, 240) is the centre of the viewer's 640 x 480 mode.
  Xdotool("mousemove 320 240");
}

void Viewer_Fixture::Start_Xorg(harness::Xorg_Desktop desktop) {
  const std::string unavailable = harness::Xorg_Server::Unavailable();
  // GTEST_SKIP returns only from this method, so the caller must check Stopped().
  if (!unavailable.empty()) GTEST_SKIP() << "no Xorg: " << unavailable;
  xorg_ = std::make_unique<harness::Xorg_Server>(desktop);
  ASSERT_FALSE(xorg_->display().empty()) << "Xorg did not start:\n"
                                         << xorg_->Log();
  xorg_->Export();
  if (desktop == harness::Xorg_Desktop::kOneMonitor) {
    // A failed assertion here returns before the pointer is moved.
    ASSERT_TRUE(Wait_For_Mode({1024, 768}));
  }
  Xdotool("mousemove 320 240");
}

void Viewer_Fixture::Start_Viewer(const std::vector<std::string>& command,
                                  double seconds) {
  viewer_ = std::make_unique<Viewer_Process>(command);
  question_ = Wait_For_Window(kStartQuestion, seconds);
  ASSERT_TRUE(question_) << "no start question; stderr: " << viewer_->Errors();
}

void Viewer_Fixture::Start_Viewer_Answering(
    const std::vector<std::string>& command, const std::string& key,
    Box_Keys keys) {
  // Stops here if the question never showed, before question_ is dereferenced.
  ASSERT_NO_FATAL_FAILURE(Start_Viewer(command));
  if (keys == Box_Keys::kTyped) {
    ASSERT_TRUE(Type_Key_In(*question_, key))
        << "the start question never had the keyboard; stderr: "
        << viewer_->Errors();
    ASSERT_TRUE(Wait_Until_Gone(kStartQuestion))
        << "the start question took no " << key
        << "; stderr: " << viewer_->Errors();
    return;
  }
  // The box's window is listed before it takes keys, and under a window
  // manager on a busy machine a key sent at once can be lost. The key goes
  // to the box's own window, so pressing it again reaches nothing else.
  bool answered = false;
  for (int attempt = 0; attempt < 5 && !answered; ++attempt) {
    // Only the first send has to succeed; a failed resend just leads to another one-second wait.
    ASSERT_TRUE(Press_Key_In(*question_, key) || attempt > 0);
    answered = Wait_Until_Gone(kStartQuestion, 1);
  }
  ASSERT_TRUE(answered) << "the start question took no " << key
                        << "; stderr: " << viewer_->Errors();
}

void Viewer_Fixture::Wait_Until_Window_Drawn(double seconds) {
  // A window manager may place the window anew after it is listed (dwm,
  // tiling it, on a busy machine): its place is read again with each look.
  const bool drawn = Poll(seconds, [this] {
    window_ = Find_Window(kTitle);
    // The window must have more than 1000 violet pixels to count as drawn.
    return window_ && Violet_Pixels(Take_Screenshot(), *window_) > 1000;
  });
  ASSERT_TRUE(window_) << "no window; stderr: " << viewer_->Errors();
  ASSERT_TRUE(drawn) << "not drawn; stderr: " << viewer_->Errors();
  Sleep(0.2);  // a few frames more, to be sure it has settled
}

void Viewer_Fixture::Wait_Until_Placed_Window_Drawn(
    const std::function<Screenshot()>& shoot) {
  ASSERT_TRUE(Wait_For_Window(kTitle))
      << "no window; stderr: " << viewer_->Errors();
  window_ = Wait_For_Window_That(kTitle, [&shoot](const Window_Info& w) {
    return Violet_Pixels(shoot(), w) > 1000;
  });
  // Checked again on a fresh capture, so a missing window, or one no longer showing the picture,
  // fails here.
  ASSERT_TRUE(window_ && Violet_Pixels(shoot(), *window_) > 1000)
      << "not drawn; stderr: " << viewer_->Errors();
}

void Viewer_Fixture::Switch_With_F1() {
  const std::string before = Focused_Window();
  ASSERT_TRUE(Xdotool("key F1"));
  // Waits up to ten seconds for a focus different from the one before F1 whose window name is
  // kTitle; xdotool ends its output with a newline.
  ASSERT_TRUE(Poll(10,
                   [&] {
                     const std::string now = Focused_Window();
                     return now != before &&
                            harness::Output_Of("xdotool getwindowname " + now +
                                               " 2>/dev/null") ==
                                std::string(kTitle) + "\n";
                   }))
      << "no new window took the keyboard; " << viewer_->Errors();
  // Refreshes window_ to the new window and waits for its frames.
  ASSERT_NO_FATAL_FAILURE(Wait_Until_Window_Drawn());
}

void Viewer_Fixture::Expect_Exit_Code(int expected, double seconds) {
  const auto code = viewer_->Wait_For_Exit(seconds);
  // A viewer still running after `seconds` stops the test here, before the empty code is read.
  ASSERT_TRUE(code) << "the viewer did not end";
  EXPECT_EQ(*code, expected) << viewer_->Errors();
}

}  // namespace e2e
