// A message box drawn by GTK, for desktops at a scale above 1: SDL's own box
// draws its text in a fixed small font, unreadable there, while GTK's box
// follows the desktop's scale, fonts and theme like every other box on it,
// and screen readers can read it.
#ifndef QUARNEL_PLATFORM_SDL_GTK_BOX_H_
#define QUARNEL_PLATFORM_SDL_GTK_BOX_H_

#include <SDL.h>

#include <optional>

namespace sdl_backend {

// Shows the box and waits for its answer: the chosen button's id, or the
// last button's when the box is closed unanswered or Escape is pressed.
// The box is a forked process: MessageBoxA has every process forked while
// a box is up end with the program.
// Nothing when GTK 3 cannot be had on this system; the reason is then in
// `why_not`.
std::optional<int> Show_Gtk_Box(const SDL_MessageBoxData& box,
                                const char** why_not);

}  // namespace sdl_backend

#endif  // QUARNEL_PLATFORM_SDL_GTK_BOX_H_
