// Which desktop the backend runs on: the implementation registered for
// SDL's video driver, or SDL alone.
#include "platform/sdl/desktop.h"

#include <cstring>
#include <vector>

namespace sdl_backend {
namespace {

struct Registered_Desktop {
  const char* video_driver;
  Desktop_Maker make;
  Video_Preparation before_video;
};

// Filled by static objects before main: a function's own static, so that
// it exists before the first of them.
std::vector<Registered_Desktop>& Registered_Desktops() {
  static std::vector<Registered_Desktop> registered;
  return registered;
}

std::unique_ptr<Desktop> Made_For(const char* video_driver) {
  for (const Registered_Desktop& desktop : Registered_Desktops())
    if (video_driver && std::strcmp(video_driver, desktop.video_driver) == 0)
      return desktop.make();
  return Make_Sdl_Desktop();
}

}  // namespace

Desktop_Registration::Desktop_Registration(const char* video_driver,
                                           Desktop_Maker make,
                                           Video_Preparation before_video) {
  Registered_Desktops().push_back({video_driver, make, before_video});
}

void Prepare_Video_Drivers() {
  for (const Registered_Desktop& desktop : Registered_Desktops())
    if (desktop.before_video) desktop.before_video();
}

Desktop& The_Desktop() {
  static std::unique_ptr<Desktop> chosen;
  if (!chosen && SDL_WasInit(SDL_INIT_VIDEO))
    chosen = Made_For(SDL_GetCurrentVideoDriver());
  if (chosen) return *chosen;
  static const std::unique_ptr<Desktop> before_video = Make_Sdl_Desktop();
  return *before_video;
}

}  // namespace sdl_backend
