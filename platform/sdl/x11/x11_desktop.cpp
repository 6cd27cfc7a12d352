// The desktop over X11, XWayland included: the backend's seam to the rest
// of this folder.
#include <chrono>
#include <optional>

#include "platform/sdl/desktop.h"
#include "platform/sdl/x11/desktop_scale.h"
#include "platform/sdl/x11/scaled_pointer.h"
#include "platform/sdl/x11/x11.h"

namespace sdl_backend {
namespace {

struct Box_Watches : Box_Watch {
  std::unique_ptr<Box_Watch> display_lost, focus;
};

class X11_Desktop : public Desktop {
 public:
  void Start() override {
    // Read once, as Windows reads a program's scale when it starts. The
    // window never outgrows what the primary monitor leaves it.
    const Scale_Sources sources = Read_Scale_Sources(X_Connection());
    const Screen_Rect room = Primary_Work_Area();
    scale_ = Scale_That_Fits(Desktop_Scale(sources), room.width, room.height);
    text_scale_ = sdl_backend::Text_Scale(sources);
    Prepare_For_Xwayland();
    Watch_X_Events();
    End_When_Display_Lost();
    Survive_X_Errors();
    // Before the first question: a new guardian gives back a desktop that
    // an earlier Quarnel, killed outright, left changed. XWayland changes
    // no mode for the whole screen.
    if (!On_Xwayland()) Start_Display_Guardian();
  }

  Screen_Rect Primary_Monitor() override {
    return sdl_backend::Primary_Monitor();
  }
  int Primary_Display_Index() override {
    return sdl_backend::Primary_Display_Index();
  }
  // XWayland changes the mode for SDL's full-screen window alone.
  bool Mode_Comes_With_Fullscreen_Window() override { return On_Xwayland(); }
  double Scale() override { return scale_; }
  double Text_Scale() override { return text_scale_; }
  // GTK's box, shown wherever the text or the window is scaled, takes the
  // keyboard itself; and its process, forked while a thread ran Xlib's
  // calls, could not start under the address sanitizer.
  std::unique_ptr<Box_Watch> Watch_Box(const char* caption) override {
    auto watches = std::make_unique<Box_Watches>();
    watches->display_lost = Watch_For_Display_Lost();
    if (scale_ == 1 && text_scale_ == 1)
      watches->focus = Give_Box_The_Focus(caption);
    return watches;
  }
  bool Take_Screen_At(int width, int height) override {
    return sdl_backend::Take_Screen_At(width, height);
  }
  void Let_Go_Of_Screen() override { sdl_backend::Let_Go_Of_Screen(); }
  void Let_Go_Of_Screen_Now() override { sdl_backend::Let_Go_Of_Screen_Now(); }

  // XWayland honours no warp: there the pointer is held in SDL's relative
  // mode, and the cursor's position is the backend's own.
  void Hold_Pointer(bool cursor_hidden) override {
    if (On_Xwayland()) Hold_Relative_Pointer(cursor_hidden);
  }
  bool Cursor_Position(POINT* point) override {
    if (On_Xwayland()) return Get_Relative_Pointer(point);
    int root_x, root_y;
    if (!Query_Pointer(&root_x, &root_y)) return false;
    const Screen_Rect primary = Primary_Monitor();
    point->x = pointer_x_.Program_Pixel(root_x - primary.x, Pointer_Scale());
    point->y = pointer_y_.Program_Pixel(root_y - primary.y, Pointer_Scale());
    last_read_ = {root_x, root_y, std::chrono::steady_clock::now()};
    return true;
  }
  bool Move_Cursor(int x, int y) override {
    if (On_Xwayland()) return Set_Relative_Pointer(x, y);
    // Checked first, as the primary monitor is read through it too.
    if (!X_Connection()) return false;
    const Screen_Rect primary = Primary_Monitor();
    const double scale = Pointer_Scale();
    const int desktop_x = pointer_x_.Warp_Target(x, scale);
    const int desktop_y = pointer_y_.Warp_Target(y, scale);
    if (!Warp_Keeping_Motion(primary.x + desktop_x, primary.y + desktop_y))
      return false;
    pointer_x_.Warped(x, desktop_x, scale);
    pointer_y_.Warped(y, desktop_y, scale);
    return true;
  }

  bool Key_Is_Down(SDL_Scancode place) override {
    return Key_Is_Down_On_Server(place);
  }

  void Ask_For_Focus(HWND window) override {
    sdl_backend::Ask_For_Focus(window);
  }
  bool Undoes_Focus_Loss(HWND window) override {
    return Take_Back_Focus_Left_To_Nobody(window);
  }
  void Take_Focus_Without_Window_Manager(HWND window,
                                         Focus_Taking when) override {
    sdl_backend::Take_Focus_Without_Window_Manager(window, when);
  }
  std::optional<Grab_Change> Grab_Change_Of(
      const SDL_SysWMEvent& event) override {
    return sdl_backend::Grab_Change_Of(event);
  }
  // A window manager may have made a window viewable since: its frame
  // mapped, which SDL reports nothing of.
  void Events_Pumped() override { Give_Wanted_Focus(); }

  void Keep_Gl_Library_Loaded() override {
    sdl_backend::Keep_Gl_Library_Loaded();
  }
  Client_Size Largest_Client_Size() override {
    return sdl_backend::Largest_Client_Size();
  }
  void Window_Made(HWND window, bool shows_app_icon) override {
    // Where SDL's full-screen window does not bring the mode, the window
    // covers the monitor at the mode in force.
    if (window->fullscreen && !On_Xwayland())
      Ask_For_Full_Screen(window->sdl_window);
    if (shows_app_icon) Show_App_Icon(window->sdl_window);
  }
  void Window_Shown(HWND window) override {
    Cover_Primary_Monitor(window);
    if (_XDisplay* display = X_Connection())
      window->shown_under_window_manager = Window_Manager_Runs(display);
    Settle_Fullscreen_Window(window);
  }
  void Gl_Context_Made(HWND window) override {
    Learn_Gl_Size_Limit();
    Limit_Window_Size(window);
  }
  Client_Size Window_Resized(HWND window, Client_Size size) override {
    Fill_Desktop_If_Not_At_Mode(window, size.width, size.height,
                                "PeekMessageA");
    return Keep_Within_Size_Limit(window, size);
  }
  void Destroy_Sdl_Window(SDL_Window* window) override {
    sdl_backend::Destroy_Sdl_Window(window);
  }

 private:
  // The cursor's coordinates are the program's, as Windows gives a program
  // that knows nothing of DPI: the desktop's pixels over the scale, while
  // the desktop's own mode is in force; at a changed mode its pixels are
  // the program's. Each axis keeps the pointer's place exactly, so that
  // mouse look loses no motion however slowly the mouse moves.
  double Pointer_Scale() const { return Fullscreen_Mode() ? 1 : scale_; }

  // Mouse look reads the pointer, then puts it back. The mouse may move in
  // between; warped by the distance from the place just read, rather than
  // to a place, the pointer keeps that motion for the next read. A read
  // from longer ago is the program's no more: the warp goes to the place.
  bool Warp_Keeping_Motion(int root_x, int root_y) {
    constexpr auto kJustRead = std::chrono::milliseconds(100);
    const std::optional<Pointer_Read> read = last_read_;
    last_read_.reset();
    if (read && std::chrono::steady_clock::now() - read->when < kJustRead)
      return Warp_Pointer_By(root_x - read->root_x, root_y - read->root_y);
    return Warp_Pointer(root_x, root_y);
  }

  double scale_ = 1;
  double text_scale_ = 1;
  Scaled_Pointer_Axis pointer_x_, pointer_y_;
  struct Pointer_Read {
    int root_x, root_y;
    std::chrono::steady_clock::time_point when;
  };
  std::optional<Pointer_Read> last_read_;
};

std::unique_ptr<Desktop> Make_X11_Desktop() {
  return std::make_unique<X11_Desktop>();
}

// SDL runs on XWayland through its x11 driver too.
const Desktop_Registration registration{"x11", &Make_X11_Desktop};

}  // namespace
}  // namespace sdl_backend
