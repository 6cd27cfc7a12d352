// The SDL2 backend on SDL alone: SDL's offscreen video driver, no X display
// at all, so the backend's desktop is the one that needs nothing but SDL.
// A build without X11 has only this desktop, and these tests.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/backend.h"  // to reach a window's SDL window

namespace {

// SDL's video on the offscreen driver, with a GL context that stays for
// the whole process, so that Mesa's driver stays loaded while the tests'
// own windows come and go.
class Offscreen_Video : public ::testing::Environment {
 public:
  void SetUp() override {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    window_ = SDL_CreateWindow("kept", 0, 0, 64, 64,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
  }
  // Nothing is torn down: SDL_Quit would unload Mesa's driver, and the
  // leak checker could then no longer tell the driver's own allocations,
  // kept for the process's life, from a leak of ours.
  bool ready() const { return context_ != nullptr; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

Offscreen_Video* const video = static_cast<Offscreen_Video*>(
    ::testing::AddGlobalTestEnvironment(new Offscreen_Video));

constexpr UINT kDestroy = 0x0002;  // WM_DESTROY

struct Seen {
  UINT message;
  WPARAM wParam;
  bool operator==(const Seen& other) const {
    return message == other.message && wParam == other.wParam;
  }
};
std::vector<Seen> seen;

LRESULT CALLBACK Recording_Procedure(HWND, UINT message, WPARAM wParam,
                                     LPARAM) {
  seen.push_back({message, wParam});
  return 0;
}

class SdlDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(video->ready()) << SDL_GetError();
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    seen.clear();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Recording_Procedure;
    wc.lpszClassName = "Alone";
    ASSERT_NE(RegisterClassA(&wc), 0);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    UnregisterClassA("Alone", nullptr);
    ChangeDisplaySettingsA(nullptr, 0);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    sdl_backend::State() = sdl_backend::Backend_State{};
    win32_model::Model() = win32_model::Model_State{};
  }

  HWND Create_Window(DWORD style, int width, int height) {
    window_ = CreateWindowExA(0, "Alone", "alone", style, 0, 0, width, height,
                              nullptr, nullptr, nullptr, nullptr);
    return window_;
  }

  static std::vector<UINT> Messages_Taken() {
    std::vector<UINT> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back(msg.message);
      if (msg.message == WM_QUIT) break;
    }
    return taken;
  }

  HWND window_ = nullptr;
};

TEST_F(SdlDesktopTest, AWindowIsMadeShownDrawnAndDestroyedWithoutX) {
  ASSERT_NE(Create_Window(WS_OVERLAPPEDWINDOW, 320, 200), nullptr);
  EXPECT_FALSE(ShowWindow(window_, SW_SHOW));
  EXPECT_EQ(seen, (std::vector<Seen>{{WM_SIZE, 0}, {WM_ACTIVATE, WA_ACTIVE}}));
  int width = 0, height = 0;
  SDL_GetWindowSize(window_->sdl_window, &width, &height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);

  HDC dc = GetDC(window_);
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 16;
  pfd.cDepthBits = 16;
  ASSERT_TRUE(SetPixelFormat(dc, ChoosePixelFormat(dc, &pfd), &pfd));
  HGLRC context = wglCreateContext(dc);
  ASSERT_NE(context, nullptr);
  ASSERT_TRUE(wglMakeCurrent(dc, context));
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char pixel[4] = {};
  glReadPixels(160, 100, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
  EXPECT_TRUE(SwapBuffers(dc));
  EXPECT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_TRUE(wglDeleteContext(context));
  EXPECT_EQ(ReleaseDC(window_, dc), 1);

  seen.clear();
  ASSERT_TRUE(DestroyWindow(window_));
  window_ = nullptr;
  EXPECT_EQ(seen,
            (std::vector<Seen>{{WM_ACTIVATE, WA_INACTIVE}, {kDestroy, 0}}));
}

// With nothing but SDL to ask, a key is up once SDL has it up: a release is
// passed on at once, never withheld.
TEST_F(SdlDesktopTest, KeysArePassedOnAsSdlTellsThem) {
  ASSERT_NE(Create_Window(WS_OVERLAPPEDWINDOW, 320, 200), nullptr);
  ShowWindow(window_, SW_SHOW);
  Messages_Taken();
  const Uint32 id = SDL_GetWindowID(window_->sdl_window);
  for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = id;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDLK_w;
    event.key.keysym.scancode = SDL_SCANCODE_W;
    SDL_PushEvent(&event);
  }
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('W'));
  EXPECT_LT(GetKeyState('W'), 0);
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
  EXPECT_GE(GetKeyState('W'), 0);
}

// SDL alone changes no mode for the whole screen: the mode would come with
// a full-screen SDL window. The offscreen display lists no mode of a size,
// so every change is refused, and the desktop's own mode always comes back.
TEST_F(SdlDesktopTest, AModeTheDisplayLacksIsRefused) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = 640;
  mode.dmPelsHeight = 480;
  mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);

  // A pop-up made meanwhile stays a window.
  ASSERT_NE(Create_Window(WS_POPUP, 640, 480), nullptr);
  ShowWindow(window_, SW_SHOW);
  EXPECT_EQ(SDL_GetWindowFlags(window_->sdl_window) & SDL_WINDOW_FULLSCREEN,
            0u);
}

TEST_F(SdlDesktopTest, TheCursorIsReadAndCountedWithoutX) {
  POINT point = {-1, -1};
  EXPECT_TRUE(GetCursorPos(&point));
  EXPECT_GE(point.x, 0);  // SDL's pointer, on the offscreen display
  EXPECT_GE(point.y, 0);
  EXPECT_FALSE(GetCursorPos(nullptr));
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// SDL moves no pointer here, as on Wayland: mouse look reads SDL's own
// motion from where the program last put the cursor, so a still mouse
// turns nothing, however often the cursor is read. (The motion itself is
// counted by the code XWayland shares, tested there.)
TEST_F(SdlDesktopTest, AStillMouseLeavesTheCursorWhereTheProgramPutIt) {
  ASSERT_NE(Create_Window(WS_POPUP, 640, 480), nullptr);
  ShowWindow(window_, SW_SHOW);
  ASSERT_TRUE(SetCursorPos(320, 240));
  for (int read = 1; read <= 3; ++read) {
    SCOPED_TRACE("read " + std::to_string(read));
    SDL_PumpEvents();
    POINT point = {-1, -1};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 320);
    EXPECT_EQ(point.y, 240);
  }
}

}  // namespace
