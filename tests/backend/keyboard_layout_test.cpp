// Our backend's keys under several keyboard layouts, on a private Xvfb whose
// layout the tests set with setxkbmap, in a process of their own so that no
// other test meets a layout it did not ask for. Keys are pressed with xdotool
// by X keycode, that is by their place on the keyboard, as a person's
// fingers press them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "harness/processes/poll.h"
#include "harness/x_servers/xvfb_server.h"
#include "platform/platform.h"
#include "platform/sdl/x11/x11.h"
#include "tests/backend/xkb_key_names.h"

namespace {

using harness::Poll;

// The X server and SDL on it, once per test process.
class Keyboard_Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    server_ = std::make_unique<harness::Xvfb_Server>();
    if (server_->display().empty()) return;
    server_->Export();
    // Held keys stay held, with no auto-repeat: the tests make their own.
    if (std::system("xset r off") != 0) return;
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    ready_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  void TearDown() override {
    SDL_Quit();
    server_.reset();
  }
  bool ready() const { return ready_; }

 private:
  std::unique_ptr<harness::Xvfb_Server> server_;
  bool ready_ = false;
};

Keyboard_Environment* const environment = static_cast<Keyboard_Environment*>(
    ::testing::AddGlobalTestEnvironment(new Keyboard_Environment));

// Places on the keyboard, as the X keycodes Xvfb gives them (its evdev
// keycodes), named by what they type on a US layout.
enum Place : int {
  kTwo = 11,
  kQ = 24,
  kW = 25,
  kLeftBracket = 34,
  kA = 38,
  kS = 39,
  kD = 40,
  kSemicolon = 47,
  kZ = 52,
  kM = 58,
  kComma = 59,
};

// A key message as the program takes it: the message, its virtual key,
// bit 30 (the key was down already), and whether GetKeyState has the key
// held once the message is taken.
using Taken = std::tuple<UINT, WPARAM, bool, bool>;
using Takens = std::vector<Taken>;

constexpr LPARAM kWasDown = 1 << 30;

Taken Press(WPARAM key, bool was_down = false) {
  return {WM_KEYDOWN, key, was_down, true};
}
Taken Release(WPARAM key) { return {WM_KEYUP, key, true, false}; }

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments).c_str()) == 0;
}

// An X keycode as xdotool takes it: a single digit would name the digit's
// keysym instead.
std::string Keycode_Argument(int keycode) {
  return (keycode < 10 ? "0" : "") + std::to_string(keycode);
}

// Adds the message to `taken` when it is a key message.
void Record(Takens& taken, const MSG& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) return;
  taken.emplace_back(msg.message, msg.wParam, (msg.lParam & kWasDown) != 0,
                     (GetKeyState(static_cast<int>(msg.wParam)) & 0x80) != 0);
}

// The key messages taken until this one, or until the time is up.
Takens Take_Until(UINT message, WPARAM key) {
  Takens taken;
  Poll(10, [&] {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      Record(taken, msg);
      if (msg.message == message && msg.wParam == key) return true;
    }
    return false;
  });
  return taken;
}

// The key messages that wait now.
Takens Take_Waiting() {
  Takens taken;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) Record(taken, msg);
  return taken;
}

class KeyboardLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(environment->ready()) << SDL_GetError();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Keys";
    ASSERT_NE(RegisterClassA(&wc), 0);
    window_ = CreateWindowExA(0, "Keys", "keys", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                              200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ShowWindow(window_, SW_SHOW);
    SetFocus(window_);
    ASSERT_TRUE(Poll(10, [] {
      SDL_PumpEvents();
      return SDL_GetKeyboardFocus() != nullptr;
    })) << "the window never had the keyboard";
    Take_Waiting();
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    UnregisterClassA("Keys", nullptr);
    Use_Layout("us");
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    sdl_backend::State() = sdl_backend::Backend_State{};
    win32_model::Model() = win32_model::Model_State{};
  }

  static void Use_Layout(const std::string& layout) {
    ASSERT_EQ(std::system(("setxkbmap " + layout).c_str()), 0) << layout;
  }

  HWND window_ = nullptr;
};

// As on Windows: a Latin layout gives a letter key the letter it types,
// wherever the key sits; a layout of another script gives each letter key
// the letter of its place on a US keyboard, so that W, A, S and D walk.
TEST_F(KeyboardLayoutTest, LetterKeysGiveTheVirtualKeysWindowsGives) {
  struct Key {
    int place;
    WPARAM expected;  // 0: the key is not passed on
  };
  struct Case {
    const char* layout;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"us", {{kW, 'W'}, {kA, 'A'}, {kS, 'S'}, {kD, 'D'}, {kComma, 0}}},
      {"fr",
       {{kW, 'Z'},
        {kZ, 'W'},
        {kQ, 'A'},
        {kA, 'Q'},
        {kSemicolon, 'M'},
        {kM, 0},
        {kTwo, '2'}}},  // the digit row types é, & and so on unshifted
      {"us -variant dvorak",
       {{kComma, 'W'}, {kW, 0}, {kA, 'A'}, {kS, 'O'}, {kD, 'E'}}},
      {"ru", {{kW, 'W'}, {kA, 'A'}, {kS, 'S'}, {kD, 'D'}, {kLeftBracket, 0}}},
      {"gr", {{kW, 'W'}, {kA, 'A'}, {kS, 'S'}, {kD, 'D'}, {kQ, 'Q'}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_NO_FATAL_FAILURE(Use_Layout(c.layout));
    for (const Key& key : c.keys) {
      SCOPED_TRACE("X keycode " + std::to_string(key.place));
      ASSERT_TRUE(Xdotool("key " + Keycode_Argument(key.place)));
      if (key.expected) {
        EXPECT_EQ(Take_Until(WM_KEYUP, key.expected),
                  (Takens{Press(key.expected), Release(key.expected)}));
      } else {
        // Nothing comes before Escape, which follows it.
        ASSERT_TRUE(Xdotool("key Escape"));
        EXPECT_EQ(Take_Until(WM_KEYUP, VK_ESCAPE),
                  (Takens{Press(VK_ESCAPE), Release(VK_ESCAPE)}));
      }
    }
  }
}

// The key that walks forward, held, on every layout: its auto-repeats have
// bit 30 set; and when SDL lets go of the keyboard (as it does when its
// window is made anew) while the X server has the key down, the release SDL
// reports is withheld until the user lets go.
TEST_F(KeyboardLayoutTest, AHeldKeyStaysDownUntilReallyReleasedOnEveryLayout) {
  struct Case {
    const char* layout;
    int forward;  // the place of the key that gives 'W'
  };
  const Case cases[] = {{"us", kW},
                        {"fr", kZ},
                        {"us -variant dvorak", kComma},
                        {"ru", kW},
                        {"gr", kW}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_NO_FATAL_FAILURE(Use_Layout(c.layout));
    const std::string place = Keycode_Argument(c.forward);

    ASSERT_TRUE(Xdotool("keydown " + place));
    EXPECT_EQ(Take_Until(WM_KEYDOWN, 'W'), Takens{Press('W')});
    SDL_ResetKeyboard();  // SDL releases every key it has down
    EXPECT_EQ(Take_Waiting(), Takens{});
    EXPECT_TRUE(GetKeyState('W') & 0x80);
    ASSERT_TRUE(Xdotool("keyup " + place));
    EXPECT_EQ(Take_Until(WM_KEYUP, 'W'), Takens{Release('W')});
    EXPECT_FALSE(GetKeyState('W') & 0x80);

    ASSERT_EQ(std::system("xset r rate 250 30"), 0);  // auto-repeat on
    ASSERT_TRUE(Xdotool("keydown " + place));
    EXPECT_EQ(Take_Until(WM_KEYDOWN, 'W'), Takens{Press('W')});
    EXPECT_EQ(Take_Until(WM_KEYDOWN, 'W'), Takens{Press('W', true)});
    ASSERT_EQ(std::system("xset r off"), 0);
    ASSERT_TRUE(Xdotool("keyup " + place));
    Takens repeats = Take_Until(WM_KEYUP, 'W');
    ASSERT_FALSE(repeats.empty());
    EXPECT_EQ(repeats.back(), Release('W'));
    repeats.pop_back();
    EXPECT_EQ(repeats, Takens(repeats.size(), Press('W', true)));
  }
}

// Every row of the backend's key table, pressed at its place on a US layout:
// SDL sees the key down at the row's place, the backend passes on the row's
// virtual key, and the X server is asked about that same key, so that a
// release SDL reports while the key is down is withheld.
TEST_F(KeyboardLayoutTest, EveryKeyOfTheTableRoundTrips) {
  for (const sdl_backend::Key_Row& row : sdl_backend::Key_Table()) {
    SCOPED_TRACE(row.xkb_name);
    const int keycode = backend_test::Keycode_Named(row.xkb_name);
    ASSERT_NE(keycode, 0) << "no key of this name";
    const std::string place = Keycode_Argument(keycode);
    const WPARAM code = static_cast<WPARAM>(row.virtual_key);

    ASSERT_TRUE(Xdotool("keydown " + place));
    Takens taken;
    EXPECT_TRUE(Poll(10, [&] {
      for (const Taken& message : Take_Waiting()) taken.push_back(message);
      return SDL_GetKeyboardState(nullptr)[row.place] != 0;
    })) << "SDL has no key down at the row's place";
    EXPECT_EQ(taken, code ? Takens{Press(code)} : Takens{});
    EXPECT_TRUE(sdl_backend::Key_Is_Down_On_Server(row.place));

    SDL_ResetKeyboard();
    EXPECT_EQ(Take_Waiting(), Takens{});
    ASSERT_TRUE(Xdotool("keyup " + place));
    if (code) {
      EXPECT_EQ(Take_Until(WM_KEYUP, code), Takens{Release(code)});
    }
    EXPECT_FALSE(sdl_backend::Key_Is_Down_On_Server(row.place));
  }
}

}  // namespace
