// The pointer is the viewer's only while its window has the focus and is not
// minimised. The window procedure gets the messages in the order Windows
// sends them; the main loop's frames must neither read nor move the pointer
// while the window is away, and coming back must turn nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "camera/camera.h"
#include "tests/fake/fake_platform.h"
#include "window/gl_window.h"
#include "window/window_procedure.h"

namespace {

using Calls = std::vector<std::string>;

constexpr WPARAM kMinimised = 1u << 16;  // WM_ACTIVATE's high word

// Messages Windows sends around an activation change, which go to the
// default handler.
constexpr UINT kSetFocus = 0x0007;
constexpr UINT kKillFocus = 0x0008;
constexpr UINT kActivateApp = 0x001C;
constexpr UINT kMouseActivate = 0x0021;
constexpr UINT kNcActivate = 0x0086;
constexpr UINT kLeftButtonDown = 0x0201;
constexpr UINT kLeftButtonUp = 0x0202;
constexpr WPARAM kSizeMinimised = 1;  // WM_SIZE's word parameter

const POINT kCentre = {320, 240};
const POINT kOnNo = {557, 417};  // the start question's No, on 1024 x 768

// Built without the fake, so that the lists below can be made before it
// exists: the fake dispatches every message to its one window.
MSG Msg(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  MSG msg = {};
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  return msg;
}

const std::vector<MSG> kAltTabAway = {
    Msg(kNcActivate, FALSE), Msg(WM_ACTIVATE, WA_INACTIVE),
    Msg(kActivateApp, FALSE), Msg(kKillFocus)};
const std::vector<MSG> kAltTabBack = {
    Msg(kActivateApp, TRUE), Msg(kNcActivate, TRUE),
    Msg(WM_ACTIVATE, WA_ACTIVE), Msg(kSetFocus)};
const std::vector<MSG> kClickBack = {
    Msg(kMouseActivate),    Msg(kActivateApp, TRUE),
    Msg(kNcActivate, TRUE), Msg(WM_ACTIVATE, WA_CLICKACTIVE),
    Msg(kSetFocus),         Msg(kLeftButtonDown),
    Msg(kLeftButtonUp)};
const std::vector<MSG> kMinimise = {Msg(WM_ACTIVATE, WA_INACTIVE | kMinimised),
                                    Msg(kKillFocus),
                                    Msg(WM_SIZE, kSizeMinimised, 0)};
// Activated while still minimised (a click on its task-bar button), then
// shown at its size again.
const std::vector<MSG> kRestore = {
    Msg(WM_ACTIVATE, WA_ACTIVE | kMinimised), Msg(kSetFocus),
    Msg(WM_SIZE, 0, MAKELPARAM(640, 480)), Msg(WM_ACTIVATE, WA_ACTIVE)};

// What one frame did with the pointer and the view.
struct Frame {
  bool read_pointer = false;
  bool moved_pointer = false;
  bool drew = false;
  bool cursor_hidden = false;
  tVector3 view;
};

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake::Reset();
    fake::platform().message_box_answers = {IDNO};
    fake::platform().cursor = kCentre;
    frames.clear();
  }

  // Runs the viewer; before frame n+1 (counted from 0) the steps' n-th entry
  // is queued and the pointer put where it says. Records every frame.
  void Run(const std::vector<std::vector<MSG>>& messages,
           const std::vector<POINT>& pointer) {
    fake::Platform& p = fake::platform();
    size_t frame_start = 0;
    p.on_swap = [&](int count) {
      Frame frame;
      for (size_t i = frame_start; i < p.calls.size(); ++i) {
        const std::string& call = p.calls[i];
        frame.read_pointer |= call == "GetCursorPos";
        frame.moved_pointer |= call.rfind("SetCursorPos", 0) == 0;
        frame.drew |= call == "DrawGLScene";
      }
      frame.cursor_hidden = p.cursor_display_count < 0;
      frame.view = objCamera.vView;
      frames.push_back(frame);
      const size_t next = static_cast<size_t>(count);
      if (next < messages.size())
        p.queue.insert(p.queue.end(), messages[next].begin(),
                       messages[next].end());
      if (next < pointer.size()) p.cursor = pointer[next];
      if (next >= messages.size() && next >= pointer.size())
        p.queue.push_back(Msg(WM_CLOSE));
      frame_start = p.calls.size();
    };
    // The start place, so that any turn shows in the view point.
    objCamera.Position_Camera(0, 2.5f, 5, 0, 2.5f, 0, 0, 1, 0);
    ASSERT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);
  }

  std::vector<Frame> frames;
};

void Expect_Same_View(const tVector3& a, const tVector3& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
}

TEST_F(FocusTest, AwayThePointerIsFreeAndComingBackTurnsNothing) {
  struct Case {
    const char* name;
    std::vector<MSG> away, back;
    POINT back_at;  // where the pointer is as the window comes back
    bool draws_while_away;
  };
  const Case cases[] = {
      {"Alt+Tab away and back", kAltTabAway, kAltTabBack, {800, 600}, true},
      {"Alt+Tab away, clicked back", kAltTabAway, kClickBack, kOnNo, true},
      {"minimised and restored", kMinimise, kRestore, {10, 700}, false},
      {"minimised, restored by a click", kMinimise, kClickBack, kOnNo, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Frame 0 looks; then the window goes away. The user moves the pointer
    // twice while away, and comes back with it somewhere else; after the
    // first frame back, moves it 10 pixels right of the centre.
    Run({{}, c.away, {}, c.back, {}},
        {kCentre, {800, 600}, {100, 50}, c.back_at, {330, 240}});
    ASSERT_EQ(frames.size(), 5u);

    EXPECT_TRUE(frames[0].cursor_hidden);
    for (int away : {1, 2}) {
      SCOPED_TRACE(away);
      EXPECT_FALSE(frames[away].read_pointer);
      EXPECT_FALSE(frames[away].moved_pointer);
      EXPECT_FALSE(frames[away].cursor_hidden);
      EXPECT_EQ(frames[away].drew, c.draws_while_away);
      Expect_Same_View(frames[away].view, frames[0].view);
    }
    // Back: the pointer is put at the centre, not read, and nothing turns.
    EXPECT_FALSE(frames[3].read_pointer);
    EXPECT_TRUE(frames[3].moved_pointer);
    EXPECT_TRUE(frames[3].cursor_hidden);
    Expect_Same_View(frames[3].view, frames[0].view);
    // The pointer is the viewer's again: a move turns it, to the right.
    EXPECT_TRUE(frames[4].read_pointer);
    EXPECT_GT(frames[4].view.x, frames[0].view.x);
    EXPECT_EQ(fake::platform().cursor.x, kCentre.x);
    EXPECT_EQ(fake::platform().cursor.y, kCentre.y);
  }
}

TEST_F(FocusTest, TheFirstFrameAfterTheStartQuestionTurnsNothing) {
  // The user clicked No: the pointer is on the button as the window opens.
  fake::platform().cursor = kOnNo;
  Run({}, {});
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].read_pointer);
  EXPECT_EQ(fake::Calls_Starting_With({"SetCursorPos"}),
            Calls{"SetCursorPos(320,240)"});
  Expect_Same_View(frames[0].view, tVector3(0, 2.5f, 0));
}

TEST_F(FocusTest, HeldKeysDoNotWalkWhileAway) {
  fake::platform().held_keys = {'W'};
  Run({{}, kAltTabAway}, {kCentre, kCentre, kCentre});
  ASSERT_EQ(frames.size(), 3u);
  // The first frame walked one step; the two away did not.
  EXPECT_FLOAT_EQ(objCamera.vPosition.z, 5 - 5 * 0.015f);
}

// However often the window comes and goes, the cursor's display count ends
// where the viewer's own hiding put it: shown after a full-screen run, hidden
// once after a windowed one.
TEST_F(FocusTest, TheCursorCountEndsAsWithoutFocusChanges) {
  struct Case {
    const char* name;
    int answer;
    int expected_count;
  };
  for (const Case& c :
       {Case{"windowed", IDNO, -1}, Case{"full-screen", IDYES, 0}}) {
    for (bool away_at_end : {false, true}) {
      SCOPED_TRACE(std::string(c.name) +
                   (away_at_end ? ", away at the end" : ", back at the end"));
      SetUp();
      fake::platform().message_box_answers = {c.answer};
      std::vector<std::vector<MSG>> steps = {
          {}, kAltTabAway, kAltTabBack, kMinimise, kRestore};
      if (away_at_end) steps.push_back(kAltTabAway);
      Run(steps, {});
      EXPECT_EQ(fake::platform().cursor_display_count, c.expected_count);
    }
  }
}

}  // namespace
