// Our Win32 backend over SDL2, on a private Xvfb: the meanings the viewer
// relies on, call by call.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "harness/gl/offscreen_gl.h"
#include "harness/processes/poll.h"
#include "harness/x_servers/x_resources.h"
#include "platform/platform.h"
#include "platform/sdl/backend.h"  // to reach a window's SDL window
#include "platform/sdl/x11/x11.h"

// Last: Xlib's macros (None, Bool) would clash with GoogleTest's names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

constexpr UINT kDestroy = 0x0002;  // WM_DESTROY

// The display, SDL and a GL context, once per test process. The context
// stays for the whole process: it keeps Mesa's driver loaded while the
// tests' own windows come and go, so that the leak checker can still tell
// what the driver keeps for the process's life from a leak of ours.
class Backend_Environment : public ::testing::Environment {
 public:
  void SetUp() override {
    gl_ = std::make_unique<harness::Offscreen_GL>();
    ready_ = gl_->Make_Current().empty();
  }
  void TearDown() override { gl_.reset(); }
  bool ready() const { return ready_; }

 private:
  std::unique_ptr<harness::Offscreen_GL> gl_;
  bool ready_ = false;
};

Backend_Environment* const environment = static_cast<Backend_Environment*>(
    ::testing::AddGlobalTestEnvironment(new Backend_Environment));

// What the window procedure saw, in order.
std::vector<std::string> seen;

LRESULT CALLBACK Recording_Procedure(HWND, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
  seen.push_back(std::to_string(message) + ":" + std::to_string(wParam) + ":" +
                 std::to_string(lParam));
  return 0;
}

std::string Seen(UINT message, WPARAM wParam, LPARAM lParam) {
  return std::to_string(message) + ":" + std::to_string(wParam) + ":" +
         std::to_string(lParam);
}

// What the viewer asks for: double-buffered RGBA, 16-bit colour and depth.
PIXELFORMATDESCRIPTOR Viewer_Pixel_Format() {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 16;
  pfd.cDepthBits = 16;
  return pfd;
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(environment->ready()) << SDL_GetError();
    seen.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Recording_Procedure;
    wc.lpszClassName = "Test";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    UnregisterClassA("Test", nullptr);
    // The next test starts from a backend that has seen nothing.
    Discard_Queued_Events();
    sdl_backend::State() = sdl_backend::Backend_State{};
    win32_model::Model() = win32_model::Model_State{};
  }

  // Forgets what is queued, in SDL and in the backend.
  static void Discard_Queued_Events() {
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    win32_model::Model().queue.clear();
  }

  HWND Create_Window() {
    window_ = CreateWindowExA(0, "Test", "backend test", WS_OVERLAPPEDWINDOW, 0,
                              0, 320, 200, nullptr, nullptr, nullptr, nullptr);
    return window_;
  }

  static void Push_Key(Uint32 type, SDL_Keycode key, Uint32 window_id) {
    SDL_Event event = {};
    event.type = type;
    event.key.type = type;
    event.key.windowID = window_id;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&event);
  }

  HWND window_ = nullptr;
};

TEST_F(SdlBackendTest,
       WindowProcedureIsCalledWhileCreatingShowingAndDestroying) {
  ASSERT_NE(Create_Window(), nullptr);
  EXPECT_EQ(seen,
            std::vector<std::string>{Seen(WM_SIZE, 0, (200 << 16) | 320)});

  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(seen.back(), Seen(WM_ACTIVATE, 1, 0));

  // A class cannot go while one of its windows is alive.
  EXPECT_FALSE(UnregisterClassA("Test", nullptr));
  EXPECT_TRUE(DestroyWindow(window_));
  EXPECT_EQ(seen.back(), Seen(kDestroy, 0, 0));
  EXPECT_FALSE(DestroyWindow(window_));  // already gone
  window_ = nullptr;
}

// SDL's focus and minimise events become WM_ACTIVATE as Windows sends it:
// one message per change, WA_ACTIVE or WA_INACTIVE in the low word and the
// minimised flag in the high word.
TEST_F(SdlBackendTest, FocusAndMinimisingBecomeOneActivateEachChange) {
  constexpr WPARAM kMinimised = 1u << 16;
  struct Case {
    const char* name;
    std::vector<Uint8> events;
    std::vector<WPARAM> expected;
  };
  const Case cases[] = {
      {"focus gained, then lost",
       {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST},
       {WA_ACTIVE, WA_INACTIVE}},
      {"a gain reported twice",
       {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED},
       {WA_ACTIVE}},
      {"minimised and restored: the focus comes back on its own",
       {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_MINIMIZED,
        SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED},
       {WA_ACTIVE, WA_INACTIVE | kMinimised, WA_INACTIVE, WA_ACTIVE}},
      {"restored without the focus",
       {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
       {WA_INACTIVE | kMinimised, WA_INACTIVE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A hidden GL window: SDL reports it nothing of its own.
    ASSERT_NE(Create_Window(), nullptr);
    HDC dc = GetDC(window_);
    const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    Discard_Queued_Events();
    for (Uint8 change : c.events) {
      SDL_Event event = {};
      event.type = SDL_WINDOWEVENT;
      event.window.event = change;
      event.window.windowID = SDL_GetWindowID(window_->sdl_window);
      SDL_PushEvent(&event);
    }

    std::vector<WPARAM> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      if (msg.message == WM_ACTIVATE) taken.push_back(msg.wParam);
    EXPECT_EQ(taken, c.expected);
    DestroyWindow(window_);
    window_ = nullptr;
  }
}

// Showing, raising and focusing activate the window once, synchronously, as
// on Windows; destroying the active window deactivates it first.
TEST_F(SdlBackendTest, ShowingActivatesOnceAndDestroyingDeactivates) {
  ASSERT_NE(Create_Window(), nullptr);
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
  EXPECT_EQ(seen, (std::vector<std::string>{Seen(WM_SIZE, 0, (200 << 16) | 320),
                                            Seen(WM_ACTIVATE, WA_ACTIVE, 0)}));
  seen.clear();
  EXPECT_TRUE(DestroyWindow(window_));
  window_ = nullptr;
  EXPECT_EQ(seen, (std::vector<std::string>{Seen(WM_ACTIVATE, WA_INACTIVE, 0),
                                            Seen(kDestroy, 0, 0)}));
}

TEST_F(SdlBackendTest, ClassesRegisterOnce) {
  WNDCLASSA again = {};
  again.lpfnWndProc = Recording_Procedure;
  again.lpszClassName = "Test";
  EXPECT_EQ(RegisterClassA(&again), 0);
  EXPECT_EQ(CreateWindowExA(0, "No such class", "", 0, 0, 0, 10, 10, nullptr,
                            nullptr, nullptr, nullptr),
            nullptr);
}

// The calls whose work is small, each as the viewer relies on it.
TEST_F(SdlBackendTest, SmallCallsKeepTheirWin32Meanings) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleA("other"), GetModuleHandleA(nullptr));
  EXPECT_NE(LoadIconA(nullptr, IDI_WINLOGO), nullptr);
  EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);

  // The frame goes outside the client area, so the rectangle stays.
  RECT rect = {0, 0, 640, 480};
  EXPECT_TRUE(AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0));
  EXPECT_EQ(rect.right, 640);
  EXPECT_EQ(rect.bottom, 480);
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_OVERLAPPEDWINDOW, FALSE, 0));

  ASSERT_NE(Create_Window(), nullptr);
  const MSG key = {window_, WM_KEYDOWN, 'W', 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&key));  // no character message is made
  EXPECT_EQ(DefWindowProcA(window_, WM_KEYDOWN, 'W', 0), 0);
  EXPECT_EQ(DefWindowProcA(window_, WM_CLOSE, 0, 0), 0);
  EXPECT_EQ(seen.back(), Seen(kDestroy, 0, 0));  // closing destroys
  EXPECT_FALSE(DestroyWindow(window_));
  window_ = nullptr;
}

TEST_F(SdlBackendTest, KeyStateFollowsTheMessagesTaken) {
  // The key goes down and up before the program looks: like a tap between
  // two frames.
  Push_Key(SDL_KEYDOWN, SDLK_w, 0);
  Push_Key(SDL_KEYUP, SDLK_w, 0);
  EXPECT_FALSE(GetKeyState('W') & 0x80);

  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('W'));
  EXPECT_TRUE(GetKeyState('W') & 0x80);  // held as of this message

  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_FALSE(GetKeyState('W') & 0x80);
}

// The user holds F1 on the X server while SDL, losing its window (made anew,
// or covered by a message box), reports it released. If an auto-repeat then
// reaches the new window, SDL calls it a first press and reports the real
// release later; if not, SDL never reports the release.
TEST_F(SdlBackendTest, AKeyHeldAcrossANewWindowStaysDownUntilReallyReleased) {
  constexpr LPARAM kWasDown = 1 << 30;
  using Taken = std::vector<std::pair<UINT, bool>>;  // message, bit 30
  struct Case {
    const char* name;
    bool repeat_reaches_new_window;
    Taken expected;
  };
  const Case cases[] = {
      {"an auto-repeat reaches the new window",
       true,
       {{WM_KEYDOWN, false}, {WM_KEYDOWN, true}}},
      {"released before any repeat", false, {{WM_KEYDOWN, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(std::system("xdotool keydown F1"), 0);
    Push_Key(SDL_KEYDOWN, SDLK_F1, 0);
    Push_Key(SDL_KEYUP, SDLK_F1, 0);  // SDL's, not the user's
    if (c.repeat_reaches_new_window) Push_Key(SDL_KEYDOWN, SDLK_F1, 0);

    Taken taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
      taken.emplace_back(msg.message, (msg.lParam & kWasDown) != 0);
    EXPECT_EQ(taken, c.expected);
    EXPECT_TRUE(GetKeyState(VK_F1) & 0x80);

    ASSERT_EQ(std::system("xdotool keyup F1"), 0);
    if (c.repeat_reaches_new_window) Push_Key(SDL_KEYUP, SDLK_F1, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_F1));
    EXPECT_FALSE(GetKeyState(VK_F1) & 0x80);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_F(SdlBackendTest, KeysTranslateToVirtualKeyCodes) {
  struct Case {
    SDL_Keycode key;
    WPARAM code;
  };
  const Case cases[] = {{SDLK_a, 'A'},
                        {SDLK_z, 'Z'},
                        {SDLK_LEFT, VK_LEFT},
                        {SDLK_UP, VK_UP},
                        {SDLK_RIGHT, VK_RIGHT},
                        {SDLK_DOWN, VK_DOWN},
                        {SDLK_ESCAPE, VK_ESCAPE},
                        {SDLK_F1, VK_F1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Push_Key(SDL_KEYDOWN, c.key, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(msg.wParam, c.code);
    Push_Key(SDL_KEYUP, c.key, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  }
}

TEST_F(SdlBackendTest, QuitComesOnceEverythingElseIsTaken) {
  Push_Key(SDL_KEYDOWN, SDLK_a, 0);
  PostQuitMessage(0);
  Push_Key(SDL_KEYUP, SDLK_a, 0);

  MSG msg;
  std::vector<UINT> taken;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    taken.push_back(msg.message);
  EXPECT_EQ(taken, (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP, WM_QUIT}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));  // once only
}

TEST_F(SdlBackendTest, DisplayModesMatchOnSizeAndTakeTheDisplaysDepth) {
  struct Case {
    int width, height, bits;
    LONG expected;
  };
  const Case cases[] = {
      {640, 480, 16, DISP_CHANGE_BADMODE},  // the screen has one size only
      {640, 480, 24, DISP_CHANGE_BADMODE},
      {1024, 767, 24, DISP_CHANGE_BADMODE},  // never a "closest" size
      {1024, 768, 24, DISP_CHANGE_SUCCESSFUL},
      {1024, 768, 16, DISP_CHANGE_SUCCESSFUL},  // at the display's 24 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) +
                 "x" + std::to_string(c.bits));
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    mode.dmPelsWidth = c.width;
    mode.dmPelsHeight = c.height;
    mode.dmBitsPerPel = c.bits;
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), c.expected);
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  }
}

TEST_F(SdlBackendTest, ShowCursorKeepsACount) {
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);  // still below zero
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlBackendTest, CursorIsReadAndMovedInScreenPixels) {
  for (POINT target : {POINT{320, 240}, POINT{5, 700}}) {
    ASSERT_TRUE(SetCursorPos(target.x, target.y));
    POINT now = {};
    ASSERT_TRUE(GetCursorPos(&now));
    EXPECT_EQ(now.x, target.x);
    EXPECT_EQ(now.y, target.y);
  }
}

TEST_F(SdlBackendTest, ASizePastTheDesktopIsKeptWithinIt) {
  // The private desktop is 1024 x 768, well within what Mesa can draw.
  struct Case {
    int asked_width, asked_height;
    int kept_width, kept_height;
  };
  const Case cases[] = {{32767, 32767, 1024, 768},
                        {2000, 100, 1024, 100},
                        {100, 65535, 100, 768},
                        {500, 400, 500, 400}};
  ASSERT_NE(Create_Window(), nullptr);
  // A GL window, as the viewer's is, once its pixel format is set.
  const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
  HDC dc = GetDC(window_);
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
  SDL_Window* const sdl_window = window_->sdl_window;
  ASSERT_NE(sdl_window, nullptr);
  Discard_Queued_Events();
  MSG msg;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.asked_width) + "x" +
                 std::to_string(c.asked_height));
    seen.clear();
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    event.window.windowID = SDL_GetWindowID(sdl_window);
    event.window.data1 = c.asked_width;
    event.window.data2 = c.asked_height;
    SDL_PushEvent(&event);
    // Putting the window back brings a size message of its own: every
    // size reported is the one kept.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    ASSERT_FALSE(seen.empty());
    for (const std::string& message : seen)
      EXPECT_EQ(message,
                Seen(WM_SIZE, 0, (c.kept_height << 16) | c.kept_width));
    // And the window itself was put back, before anything drew into it.
    int width = 0, height = 0;
    SDL_GetWindowSize(sdl_window, &width, &height);
    if (c.kept_width != c.asked_width || c.kept_height != c.asked_height) {
      EXPECT_EQ(width, c.kept_width);
      EXPECT_EQ(height, c.kept_height);
    }
  }
}

TEST_F(SdlBackendTest, ContextIsMadeOnlyAfterThePixelFormat) {
  ASSERT_NE(Create_Window(), nullptr);
  HDC dc = GetDC(window_);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(wglCreateContext(dc), nullptr);  // no pixel format yet

  const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
  const int format = ChoosePixelFormat(dc, &pfd);
  ASSERT_NE(format, 0);
  ASSERT_TRUE(SetPixelFormat(dc, format, &pfd));
  EXPECT_FALSE(SetPixelFormat(dc, format, &pfd));  // once per window

  HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  int depth = 0, double_buffer = 0;
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
  EXPECT_GE(depth, 16);
  EXPECT_EQ(double_buffer, 1);
  EXPECT_TRUE(SwapBuffers(dc));

  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(context));
  EXPECT_EQ(ReleaseDC(window_, dc), 1);
}

// When SDL refuses what a call needs, the call fails as on Windows and the
// user learns why from one line naming the call and SDL's reason.
TEST_F(SdlBackendTest, ARefusedPixelFormatSaysWhy) {
  ASSERT_NE(Create_Window(), nullptr);
  HDC dc = GetDC(window_);
  PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
  pfd.cStencilBits = 64;  // no visual of any X server has so many
  ::testing::internal::CaptureStderr();
  const BOOL set = SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd);
  const std::string reason = SDL_GetError();
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(set);
  ASSERT_FALSE(reason.empty());
  EXPECT_EQ(errors, "quarnel: SetPixelFormat: SDL_CreateWindow failed: " +
                        reason + "\n");
}

// Whether or not the window was shown before its pixel format was set, its
// context draws to a GL window of the format asked for.
TEST_F(SdlBackendTest, ContextWorksWhetherShownBeforeOrAfterThePixelFormat) {
  for (const bool shown_first : {false, true}) {
    SCOPED_TRACE(shown_first ? "shown first" : "format first");
    ASSERT_NE(Create_Window(), nullptr);
    if (shown_first) ShowWindow(window_, SW_SHOW);
    HDC dc = GetDC(window_);
    const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    if (!shown_first) ShowWindow(window_, SW_SHOW);
    EXPECT_EQ(seen.back(), Seen(WM_ACTIVATE, 1, 0));
    int depth = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    EXPECT_GE(depth, 16);
    EXPECT_TRUE(SwapBuffers(dc));

    EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_TRUE(wglDeleteContext(context));
    EXPECT_TRUE(DestroyWindow(window_));
    window_ = nullptr;
  }
}

// Making a GL window has SDL load GL and try a context. The viewer sets the
// pixel format before it shows the window, and then the window is made just
// once: SDL numbers windows in the order they are made, so the GL window's
// number follows that of a window made and dropped right before.
TEST_F(SdlBackendTest, AWindowGivenItsFormatBeforeItIsShownIsMadeOnce) {
  SDL_Window* marker = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
  ASSERT_NE(marker, nullptr);
  const Uint32 marker_number = SDL_GetWindowID(marker);
  SDL_DestroyWindow(marker);

  ASSERT_NE(Create_Window(), nullptr);
  HDC dc = GetDC(window_);
  const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
  HGLRC context = wglCreateContext(dc);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  ShowWindow(window_, SW_SHOW);
  SDL_Window* drawn_to = SDL_GL_GetCurrentWindow();
  ASSERT_NE(drawn_to, nullptr);
  EXPECT_EQ(SDL_GetWindowID(drawn_to), marker_number + 1);

  wglMakeCurrent(nullptr, nullptr);
  wglDeleteContext(context);
}

}  // namespace

// SDL leaves an X colormap behind for every window it destroys; the backend
// frees it, so that windows made anew (as F1 does) leave nothing in the
// server. Both ways a window is made count: once, with its pixel format set
// before it shows, and twice, when it shows first.
TEST_F(SdlBackendTest, GlWindowsComeAndGoLeavingNothingInTheXServer) {
  const auto make_and_destroy = [this](bool shown_first) {
    ASSERT_NE(Create_Window(), nullptr);
    if (shown_first) ShowWindow(window_, SW_SHOW);
    HDC dc = GetDC(window_);
    const PIXELFORMATDESCRIPTOR pfd = Viewer_Pixel_Format();
    ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
    if (!shown_first) ShowWindow(window_, SW_SHOW);
    EXPECT_TRUE(DestroyWindow(window_));
    window_ = nullptr;
  };
  ASSERT_NO_FATAL_FAILURE(make_and_destroy(false));
  const auto before = harness::Resources_Of_Process(getpid());
  ASSERT_GT(before.count("COLORMAP"), 0u) << "no X-Resource extension";
  for (int round = 0; round < 5; ++round)
    for (const bool shown_first : {false, true})
      ASSERT_NO_FATAL_FAILURE(make_and_destroy(shown_first));
  EXPECT_EQ(harness::Resources_Of_Process(getpid()), before);
}

// A refused request (a window that has just gone, a focus asked for too
// early) ends a program under Xlib's own handler. The backend notes each kind
// once, and carries on.
TEST_F(SdlBackendTest, XProtocolErrorsAreNotedOnceAndSurvived) {
  ASSERT_NE(Create_Window(), nullptr);
  ShowWindow(window_, SW_SHOW);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window_->sdl_window, &info));
  Display* display = info.info.x11.display;
  // A window made and destroyed here: nobody's now.
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display),
                                          0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);
  const auto previous = XSetErrorHandler(nullptr);
  sdl_backend::Survive_X_Errors();
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) {
    XMapWindow(display, gone);
    XSync(display, False);
  }
  const std::string said = testing::internal::GetCapturedStderr();
  // The program still talks to the server, under its handler.
  Window root, child;
  int x, y, window_x, window_y;
  unsigned int buttons;
  EXPECT_TRUE(XQueryPointer(display, DefaultRootWindow(display), &root, &child,
                            &x, &y, &window_x, &window_y, &buttons));
  XSetErrorHandler(previous);
  EXPECT_NE(said.find("BadWindow"), std::string::npos) << said;
  EXPECT_NE(said.find("X_MapWindow"), std::string::npos) << said;
  ASSERT_NE(said.find("carrying on"), std::string::npos) << said;
  EXPECT_EQ(said.find("carrying on"), said.rfind("carrying on")) << said;
}

// A window manager, on a connection of its own, that frames a window the
// way fluxbox does: it maps the window inside its frame as asked, and maps
// the frame itself only later. Meanwhile the window is mapped but not
// viewable, and X refuses it the focus.
class Late_Frame_Manager {
 public:
  Late_Frame_Manager() : display_(XOpenDisplay(nullptr)) {
    if (!display_) return;
    XSelectInput(display_, DefaultRootWindow(display_),
                 SubstructureRedirectMask);
    XSync(display_, False);
  }
  ~Late_Frame_Manager() {
    if (answering_.joinable()) answering_.join();
    if (display_) XCloseDisplay(display_);
  }
  bool ready() const { return display_ != nullptr; }

  // Frames and maps the first window asked to be mapped, on a thread of its
  // own: showing a window waits until it is mapped.
  void Answer_First_Map_Request() {
    answering_ = std::thread([this] {
      for (;;) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == ConfigureRequest) {
          const XConfigureRequestEvent& request = event.xconfigurerequest;
          XWindowChanges changes = {};
          changes.x = request.x;
          changes.y = request.y;
          changes.width = request.width;
          changes.height = request.height;
          XConfigureWindow(
              display_, request.window,
              request.value_mask & (CWX | CWY | CWWidth | CWHeight), &changes);
        } else if (event.type == MapRequest) {
          const Window client = event.xmaprequest.window;
          XWindowAttributes attributes;
          XGetWindowAttributes(display_, client, &attributes);
          frame_ =
              XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0,
                                  attributes.width, attributes.height, 0, 0, 0);
          XReparentWindow(display_, client, frame_, 0, 0);
          XMapWindow(display_, client);
          XSync(display_, False);
          client_ = client;
          return;
        }
      }
    });
  }
  void Finish_Answering() {
    if (answering_.joinable()) answering_.join();
  }
  void Map_Frame() {
    XMapWindow(display_, frame_);
    XSync(display_, False);
  }
  Window client() const { return client_; }
  Window Focused() const {
    Window focused = 0;
    int revert;
    XGetInputFocus(display_, &focused, &revert);
    return focused;
  }
  bool Client_Viewable() const {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display_, client_, &attributes) &&
           attributes.map_state == IsViewable;
  }

 private:
  Display* display_;
  std::thread answering_;
  Window frame_ = 0;
  Window client_ = 0;
};

// The focus asked for while the window is mapped but not yet viewable, which
// X would refuse, is asked for again once it is: the window has the keyboard
// once its frame is mapped, as the program's messages are pumped. (SDL, which
// found no window manager as it started, asks for the focus as it shows the
// window, and is refused: that refusal is survived, and noted.)
TEST_F(SdlBackendTest, AFocusAskedBeforeTheWindowIsViewableIsGivenOnceItIs) {
  const auto previous = XSetErrorHandler(nullptr);
  sdl_backend::Survive_X_Errors();
  Late_Frame_Manager window_manager;
  ASSERT_TRUE(window_manager.ready());
  ASSERT_NE(Create_Window(), nullptr);
  window_manager.Answer_First_Map_Request();
  ShowWindow(window_, SW_SHOW);
  window_manager.Finish_Answering();
  ASSERT_NE(window_manager.client(), 0u);
  ASSERT_FALSE(window_manager.Client_Viewable());

  SetFocus(window_);
  // X would have refused the focus by now.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(window_->sdl_window, &info));
  XSync(info.info.x11.display, False);
  EXPECT_NE(window_manager.Focused(), window_manager.client());

  window_manager.Map_Frame();
  ASSERT_TRUE(window_manager.Client_Viewable());
  const bool focused = harness::Poll(5, [&] {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    return window_manager.Focused() == window_manager.client();
  });
  EXPECT_TRUE(focused);
  DestroyWindow(window_);
  window_ = nullptr;
  XSetErrorHandler(previous);
}
