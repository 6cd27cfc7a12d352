#include "platform/sdl/x11/scaled_pointer.h"

#include <cmath>

namespace sdl_backend {
namespace {

// A desktop pixel is four quarters; a program's pixel is as many as the
// scale has quarters.
constexpr long long kQuartersPerDesktopPixel = 4;

int Quarters_Of(double scale) {
  const long quarters = std::lround(scale * kQuartersPerDesktopPixel);
  return quarters > 0 ? static_cast<int>(quarters) : 1;
}

// Division rounding down, for places left of the origin too.
long long Floor_Div(long long value, long long by) {
  const long long quotient = value / by;
  return quotient * by > value ? quotient - 1 : quotient;
}

}  // namespace

int Scaled_Pointer_Axis::Program_Pixel(int desktop_pixel, double scale) {
  const int quarters = Quarters_Of(scale);
  long long place = desktop_pixel * kQuartersPerDesktopPixel;
  if (anchor_ && anchor_->quarters == quarters)
    place = anchor_->place +
            (desktop_pixel - anchor_->desktop_pixel) * kQuartersPerDesktopPixel;
  const long long pixel = Floor_Div(place, quarters);
  past_edge_ = place - pixel * quarters;
  past_edge_quarters_ = quarters;
  return static_cast<int>(pixel);
}

int Scaled_Pointer_Axis::Warp_Target(int program_pixel, double scale) const {
  const int quarters = Quarters_Of(scale);
  const long long place =
      static_cast<long long>(program_pixel) * quarters + Past_Edge(quarters);
  // The nearest desktop pixel; the anchor keeps what it misses by.
  return static_cast<int>(Floor_Div(place + kQuartersPerDesktopPixel / 2,
                                    kQuartersPerDesktopPixel));
}

void Scaled_Pointer_Axis::Warped(int program_pixel, int desktop_pixel,
                                 double scale) {
  const int quarters = Quarters_Of(scale);
  anchor_ = Anchor{
      desktop_pixel,
      static_cast<long long>(program_pixel) * quarters + Past_Edge(quarters),
      quarters};
}

}  // namespace sdl_backend
