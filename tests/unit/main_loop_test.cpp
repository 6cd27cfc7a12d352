/*
 * Runs the viewer's WinMain in-process against the fake platform and checks the calls it records:
 * the start question and the mode chosen, one queued message handled per pass before each frame,
 * minimised frames, every way of quitting, F1's switch between modes, and failure exits. Messages
 * are queued either before the run or from on_swap, which the fake calls with the number of swaps
 * so far, so they arrive between frames. Most tests end a run by queuing WM_CLOSE. Tests with
 * several cases call SetUp again for each case, so each one starts from a reset fake with the
 * start question answered No.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/fake/fake_platform.h"
#include "window/gl_window.h"
#include "window/window_procedure.h"

namespace {

using Calls = std::vector<std::string>;

// WM_ACTIVATE's word parameter carries the state in its low word and a minimised flag in its high
// word; OR-ing this in marks the window minimised and leaves the state alone.
constexpr WPARAM kMinimised = 1u << 16;  // WM_ACTIVATE's high word

// The exact record the fake logs for the start question's message box; it must be the first call
// of every run.
const char kStartQuestion[] =
    "MessageBoxA(NULL,Start FullScreen?,Would You Like To Run In Fullscreen "
    "Mode?\n  This Program Is Written By Dobrisk.\n,0x24)";

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    platform().message_box_answers = {IDNO};
  }
  fake::Platform& platform() { return fake::platform(); }
  // Runs the whole viewer until its loop ends and returns WinMain's exit code.
  int Run() { return WinMain(nullptr, nullptr, nullptr, 0); }

  // Appends to the fake's queue; on_swap lambdas use this to post messages between frames.
  void Queue(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    platform().queue.push_back(fake::Message(message, wParam, lParam));
  }
  // Closes the window once this many frames have been swapped.
  void Close_After_Swaps(int swaps) {
    // swaps is captured by value because the lambda is kept after this call returns. Queuing
    // WM_CLOSE right after that swap lets the loop handle it before drawing again, so exactly
    // `swaps` frames run.
    platform().on_swap = [this, swaps](int count) {
      if (count == swaps) Queue(WM_CLOSE);
    };
  }
  // Counts exact matches only; arguments are part of each record, so "SetCursorPos(320,240)" does
  // not count other positions.
  long Count(const std::string& call) {
    const Calls& calls = platform().calls;
    return std::count(calls.begin(), calls.end(), call);
  }
};

TEST_F(MainLoopTest, StartQuestionChoosesTheMode) {
  struct Case {
    const char* name;
    int answer;
    bool expected_fullscreen;
    Calls expected_start;
  };
  const Case cases[] = {
      {"No: windowed, cursor hidden first",
       IDNO,
       false,
       {kStartQuestion, "ShowCursor(FALSE)", "RegisterClassA(OpenGL)",
        "CreateWindowExA"}},
      {"Yes: full-screen",
       IDYES,
       true,
       {kStartQuestion, "RegisterClassA(OpenGL)",
        "ChangeDisplaySettingsA(640x480x16,0x1c0000,156,4)",
        "ShowCursor(FALSE)", "CreateWindowExA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // TEST_F ran SetUp once; calling it again gives each case a fresh fake.
    SetUp();
    platform().message_box_answers = {c.answer};
    Close_After_Swaps(1);

    EXPECT_EQ(Run(), 0);

    // Windowed runs make four start calls with the cursor hidden first; full-screen runs make
    // five, with the mode change coming before ShowCursor, so a fifth call is taken for them.
    Calls start(platform().calls.begin(), platform().calls.begin() + 4);
    if (c.expected_fullscreen) start.push_back(platform().calls[4]);
    EXPECT_EQ(start, c.expected_start);
    ASSERT_EQ(platform().created_windows.size(), 1u);
    EXPECT_EQ(platform().created_windows[0].title, "Quarnel - By Dobrisk");
    EXPECT_EQ(platform().created_windows[0].width, 640);
    EXPECT_EQ(platform().created_windows[0].height, 480);
    // After the run, a windowed run leaves the cursor hidden once (-1), while a full-screen run
    // ends back at 0.
    EXPECT_EQ(platform().cursor_display_count, c.expected_fullscreen ? 0 : -1);
  }
}

// All three messages are queued before the first frame. The fake records each dispatch with the
// message's number in hex, so the expected order shows all three handled one per pass before the
// first DrawGLScene. The screen-saver command does not stop the loop, and WM_CLOSE (queued after
// swap 1) is handled before any second frame.
TEST_F(MainLoopTest, QueuedMessagesAreHandledOnePerPassBeforeTheNextFrame) {
  Queue(WM_KEYUP, 'A');
  Queue(WM_SYSCOMMAND, SC_SCREENSAVE);
  Queue(WM_KEYUP, 'B');
  Close_After_Swaps(1);

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(fake::Calls_Starting_With(
                {"DispatchMessageA", "DrawGLScene", "SwapBuffers"}),
            (Calls{"DispatchMessageA(0x101)", "DispatchMessageA(0x112)",
                   "DispatchMessageA(0x101)", "DrawGLScene", "SwapBuffers",
                   "DispatchMessageA(0x10)"}));
}

// The cursor moves before every frame, yet a minimised window must never read it or put it back at
// the centre. Frames still swap, which keeps on_swap firing and lets WM_CLOSE end the run after
// three.
TEST_F(MainLoopTest, MinimisedSwapsButNeitherDrawsNorTouchesThePointer) {
  Queue(WM_ACTIVATE, WA_INACTIVE | kMinimised);
  platform().cursor = {0, 0};
  platform().on_swap = [this](int count) {
    platform().cursor = {10, 10};  // the user keeps moving the mouse
    if (count == 3) Queue(WM_CLOSE);
  };

  EXPECT_EQ(Run(), 0);

  EXPECT_EQ(Count("DrawGLScene"), 0);
  EXPECT_EQ(Count("SwapBuffers"), 3);
  EXPECT_EQ(Count("GetCursorPos"), 0);
  EXPECT_EQ(Count("SetCursorPos(320,240)"), 0);
}

TEST_F(MainLoopTest, RestoredWindowDrawsAgain) {
  // A high word alone: low word WA_INACTIVE (0) with the minimised flag set.
  Queue(WM_ACTIVATE, kMinimised);
  platform().on_swap = [this](int count) {
    // wParam 1 is WA_ACTIVE with a zero high word, i.e. shown again. Frames 1 and 2 therefore only
    // swap, and frame 3 draws.
    if (count == 2) Queue(WM_ACTIVATE, 1);
    if (count == 3) Queue(WM_CLOSE);
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(
      fake::Calls_Starting_With({"DrawGLScene", "SwapBuffers"}),
      (Calls{"SwapBuffers", "SwapBuffers", "DrawGLScene", "SwapBuffers"}));
}

TEST_F(MainLoopTest, EveryQuitPathTearsDownAndEndsWithZero) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM wParam;
  };
  for (const Case& c : {Case{"close button", WM_CLOSE, 0},
                        Case{"Escape", WM_KEYDOWN, VK_ESCAPE}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    // c is copied into the lambda because the loop variable's lifetime ends before later cases
    // run.
    platform().on_swap = [this, c](int count) {
      if (count == 2) Queue(c.message, c.wParam);
    };

    EXPECT_EQ(Run(), 0);

    // Nothing is drawn or swapped after the request, and the window is gone.
    EXPECT_EQ(platform().swap_count, 2);
    EXPECT_EQ(platform().calls.back(), "UnregisterClassA(OpenGL)");
    // The viewer's global window handle is cleared by teardown.
    EXPECT_EQ(hWnd, nullptr);
  }
}

TEST_F(MainLoopTest, HeldEscapeEndsTheLoopEvenWithoutAQuitMessage) {
  platform().on_swap = [](int count) {
    // Sets the viewer's global key table directly, with no message, so the loop must check the
    // held key itself. It is set after frame 2's swap, and the loop must stop before frame 3.
    if (count == 2) keys[VK_ESCAPE] = TRUE;
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(platform().swap_count, 2);
  EXPECT_EQ(Count("DrawGLScene"), 2);
  EXPECT_EQ(platform().calls.back(), "UnregisterClassA(OpenGL)");
}

TEST_F(MainLoopTest, F1RecreatesTheWindowInTheOtherMode) {
  platform().on_swap = [this](int count) {
    // lParam 1 is a repeat count of 1 with the previous-state bit clear: a fresh press, not an
    // auto-repeat.
    if (count == 1) Queue(WM_KEYDOWN, VK_F1, 1);
    if (count == 2) Queue(WM_KEYDOWN, VK_F1, 1);
    if (count == 3) Queue(WM_CLOSE);
  };

  EXPECT_EQ(Run(), 0);

  const auto& windows = platform().created_windows;
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[0].style, 0x06CF0000u);  // windowed, as answered
  EXPECT_EQ(windows[1].style, 0x86000000u);  // full-screen
  EXPECT_EQ(windows[2].style, 0x06CF0000u);  // and back
  // One full-screen stretch means one mode change and one reset to the desktop mode, and each of
  // the three windows has its class unregistered once.
  EXPECT_EQ(Count("ChangeDisplaySettingsA(640x480x16,0x1c0000,156,4)"), 1);
  EXPECT_EQ(Count("ChangeDisplaySettingsA(NULL,0)"), 1);
  EXPECT_EQ(Count("UnregisterClassA(OpenGL)"), 3);
  // The key's entry must end cleared, so that a press handled once does not switch the mode again
  // on later frames.
  EXPECT_FALSE(keys[VK_F1]);
}

TEST_F(MainLoopTest, EachF1PressTogglesOnce) {
  // Bit 30 set says the key was already down. kRelease sets bits 31 and 30 (released, was down)
  // with a repeat count of 1.
  constexpr LPARAM kRepeat = 1 | (1 << 30);  // the key was already down
  constexpr LPARAM kRelease = static_cast<LPARAM>(0xC0000001u);
  struct Case {
    const char* name;
    std::vector<MSG> burst;  // queued together, before one frame
    size_t expected_windows;
  };
  // Each burst is queued before frame 2, so a key's down and up are both handled before the loop
  // next reads the keys. A tap must still switch modes once, auto-repeats must not switch again,
  // and two taps switch twice, giving three windows.
  const Case cases[] = {
      {"a tap whose release is queued behind its press",
       {fake::Message(WM_KEYDOWN, VK_F1, 1),
        fake::Message(WM_KEYUP, VK_F1, kRelease)},
       2},
      {"a hold: the press, its auto-repeats, then the release",
       {fake::Message(WM_KEYDOWN, VK_F1, 1),
        fake::Message(WM_KEYDOWN, VK_F1, kRepeat),
        fake::Message(WM_KEYDOWN, VK_F1, kRepeat),
        fake::Message(WM_KEYUP, VK_F1, kRelease)},
       2},
      {"two taps",
       {fake::Message(WM_KEYDOWN, VK_F1, 1),
        fake::Message(WM_KEYUP, VK_F1, kRelease),
        fake::Message(WM_KEYDOWN, VK_F1, 1),
        fake::Message(WM_KEYUP, VK_F1, kRelease)},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // c is captured by reference; it lives in the cases array for the whole Run.
    platform().on_swap = [this, &c](int count) {
      if (count == 1)
        for (const MSG& msg : c.burst) platform().queue.push_back(msg);
      // Closing at swap 5 leaves frames enough for every switch in the burst to happen.
      if (count == 5) Queue(WM_CLOSE);
    };

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(platform().created_windows.size(), c.expected_windows);
  }
}

TEST_F(MainLoopTest, FailedCreationEndsWithNonZero) {
  struct Case {
    const char* name;
    std::vector<int> answers;
    std::vector<fake::Display_Mode> modes;
    std::set<std::string> failing;
  };
  // With no display modes the full-screen mode is refused. The second answer, No, is for the box
  // that follows, and the run must end without a window.
  const Case cases[] = {
      {"window creation fails", {IDNO}, {{640, 480, 16}}, {"CreateWindowExA"}},
      {"context fails", {IDNO}, {{640, 480, 16}}, {"wglCreateContext"}},
      {"mode refused, then No", {IDYES, IDNO}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    platform().message_box_answers.assign(c.answers.begin(), c.answers.end());
    platform().display_modes = c.modes;
    platform().failing_calls = c.failing;

    // Any failure during setup ends the run with a non-zero code before a single frame is swapped.
    EXPECT_NE(Run(), 0);
    EXPECT_EQ(platform().swap_count, 0);
  }
}

TEST_F(MainLoopTest, FailedRecreationOnF1EndsWithNonZero) {
  platform().on_swap = [this](int count) {
    if (count == 1) {
      Queue(WM_KEYDOWN, VK_F1, 1);
      // From the next F1 on, the full-screen mode is refused, and the box that follows is answered
      // No.
      platform().display_modes.clear();  // the full-screen mode is refused
      platform().message_box_answers = {IDNO};
    }
  };
  EXPECT_NE(Run(), 0);
  // The run ends on the error box, with nothing called after it.
  EXPECT_EQ(platform().calls.back(),
            "MessageBoxA(NULL,ERROR,Program Will Now Close.,0x10)");
}

}  // namespace
