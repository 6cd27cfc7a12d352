// The desktop as SDL alone gives it, for a video driver that no desktop
// system's implementation has registered for, and for a build without
// X11; and the base of a desktop that needs little more. The mode comes
// with SDL's full-screen window, the keyboard is as SDL last told, and the
// cursor is the backend's own, moved by SDL's relative motion, since SDL
// cannot warp the pointer everywhere (on Wayland, nowhere); no window
// manager is worked around, and no other program's grab is seen.
#pragma once

#include <SDL.h>

#include "platform/sdl/desktop.h"
#include "platform/sdl/own_cursor.h"

namespace sdl_backend {

class Sdl_Desktop : public Desktop {
 public:
  void Start() override {}

  Screen_Rect Primary_Monitor() override;
  int Primary_Display_Index() override { return 0; }
  bool Mode_Comes_With_Fullscreen_Window() override { return true; }
  double Scale() override { return 1; }
  // Never asked: the mode comes with the window.
  bool Take_Screen_At(int, int) override { return false; }
  void Let_Go_Of_Screen() override {}
  void Let_Go_Of_Screen_Now() override {}

  void Hold_Pointer(bool cursor_hidden) override {
    Hold_Own_Cursor(cursor_hidden, pointer_);
  }
  bool Cursor_Position(POINT* point) override {
    return Own_Cursor_Position(point, pointer_);
  }
  bool Move_Cursor(int x, int y) override;

  bool Key_Is_Down(SDL_Scancode place) override;

  void Ask_For_Focus(HWND window) override;
  bool Undoes_Focus_Loss(HWND) override { return false; }
  void Take_Focus_Without_Window_Manager(HWND, Focus_Taking) override {}
  std::optional<Grab_Change> Grab_Change_Of(const SDL_SysWMEvent&) override {
    return std::nullopt;
  }
  void Events_Pumped() override {}

  void Keep_Gl_Library_Loaded() override {}
  Client_Size Largest_Client_Size() override { return {0, 0}; }
  void Window_Made(HWND window, bool shows_app_icon) override;
  void Window_Shown(HWND) override {}
  void Gl_Context_Made(HWND) override {}
  Client_Size Window_Resized(HWND, Client_Size size) override { return size; }
  void Destroy_Sdl_Window(SDL_Window* window) override {
    SDL_DestroyWindow(window);
  }

 private:
  Pointer_Source pointer_;  // SDL's relative motion, and no more
};

}  // namespace sdl_backend
