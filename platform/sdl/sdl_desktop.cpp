// The desktop as SDL alone gives it, for a video driver that no desktop
// system's implementation has registered for (Wayland's own, say), and for
// a build without X11. The mode comes with SDL's full-screen window, the
// keyboard is as SDL last told, and the pointer is SDL's global one; no
// window manager is worked around, and no other program's grab is seen.
#include <SDL.h>

#include "platform/sdl/desktop.h"

namespace sdl_backend {
namespace {

// SDL gives a window one picture for its icon: the largest drawn.
void Show_Largest_Icon(SDL_Window* window) {
  const Icon_Image* largest = nullptr;
  for (const Icon_Image& image : App_Icon())
    if (!largest || image.size > largest->size) largest = &image;
  if (!largest) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<unsigned char*>(largest->rgba), largest->size, largest->size,
      32, largest->size * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

class Sdl_Desktop : public Desktop {
 public:
  void Start() override {}

  Screen_Rect Primary_Monitor() override {
    SDL_Rect bounds = {0, 0, 0, 0};
    SDL_GetDisplayBounds(Primary_Display_Index(), &bounds);
    return {bounds.x, bounds.y, bounds.w, bounds.h};
  }
  int Primary_Display_Index() override { return 0; }
  bool Mode_Comes_With_Fullscreen_Window() override { return true; }
  double Scale() override { return 1; }
  // Never asked: the mode comes with the window.
  bool Take_Screen_At(int, int) override { return false; }
  void Let_Go_Of_Screen() override {}
  void Let_Go_Of_Screen_Now() override {}

  void Hold_Pointer(bool) override {}
  bool Cursor_Position(POINT* point) override {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const Screen_Rect primary = Primary_Monitor();
    point->x = x - primary.x;
    point->y = y - primary.y;
    return true;
  }
  bool Move_Cursor(int x, int y) override {
    const Screen_Rect primary = Primary_Monitor();
    return SDL_WarpMouseGlobal(primary.x + x, primary.y + y) == 0;
  }

  bool Key_Is_Down(SDL_Scancode place) override {
    int count = 0;
    const Uint8* pressed = SDL_GetKeyboardState(&count);
    return place < count && pressed[place];
  }

  void Ask_For_Focus(HWND window) override {
    if (window->sdl_window) SDL_SetWindowInputFocus(window->sdl_window);
  }
  bool Undoes_Focus_Loss(HWND) override { return false; }
  void Take_Focus_Without_Window_Manager(HWND, Focus_Taking) override {}
  std::optional<Grab_Change> Grab_Change_Of(const SDL_SysWMEvent&) override {
    return std::nullopt;
  }
  void Events_Pumped() override {}

  void Keep_Gl_Library_Loaded() override {}
  Client_Size Largest_Client_Size() override { return {0, 0}; }
  void Window_Made(HWND window, bool shows_app_icon) override {
    if (shows_app_icon) Show_Largest_Icon(window->sdl_window);
  }
  void Window_Shown(HWND) override {}
  void Gl_Context_Made(HWND) override {}
  Client_Size Window_Resized(HWND, Client_Size size) override { return size; }
  void Destroy_Sdl_Window(SDL_Window* window) override {
    SDL_DestroyWindow(window);
  }
};

}  // namespace

std::unique_ptr<Desktop> Make_Sdl_Desktop() {
  return std::make_unique<Sdl_Desktop>();
}

}  // namespace sdl_backend
