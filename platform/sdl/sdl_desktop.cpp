#include "platform/sdl/sdl_desktop.h"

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

}  // namespace

Screen_Rect Sdl_Desktop::Primary_Monitor() {
  SDL_Rect bounds = {0, 0, 0, 0};
  SDL_GetDisplayBounds(Primary_Display_Index(), &bounds);
  return {bounds.x, bounds.y, bounds.w, bounds.h};
}

// The program's cursor is set whatever SDL can do with the real pointer;
// while it is not held, the arrow goes there too where SDL can move it.
bool Sdl_Desktop::Move_Cursor(int x, int y) {
  Set_Own_Cursor(x, y, pointer_);
  if (SDL_GetRelativeMouseMode() != SDL_TRUE) {
    const Screen_Rect primary = Primary_Monitor();
    SDL_WarpMouseGlobal(primary.x + x, primary.y + y);
  }
  return true;
}

bool Sdl_Desktop::Key_Is_Down(SDL_Scancode place) {
  int count = 0;
  const Uint8* pressed = SDL_GetKeyboardState(&count);
  return place < count && pressed[place];
}

void Sdl_Desktop::Ask_For_Focus(HWND window) {
  if (window->sdl_window) SDL_SetWindowInputFocus(window->sdl_window);
}

void Sdl_Desktop::Window_Made(HWND window, bool shows_app_icon) {
  if (shows_app_icon) Show_Largest_Icon(window->sdl_window);
}

std::unique_ptr<Desktop> Make_Sdl_Desktop() {
  return std::make_unique<Sdl_Desktop>();
}

}  // namespace sdl_backend
