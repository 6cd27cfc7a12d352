// The pointer's place in the program's pixels on a desktop that shows each
// of them as `scale` of its own, and back, along one axis. Scales come in
// quarters (desktop_scale.h), so a place is kept exactly, in units of a
// quarter of a desktop pixel: no motion is lost or made up however slowly
// the mouse moves, and a motion undone comes back to the very place.
#pragma once

#include <optional>

namespace sdl_backend {

class Scaled_Pointer_Axis {
 public:
  // The program's pixel that the pointer at this desktop pixel is on. What
  // it is past that pixel's edge is kept for the next warp.
  int Program_Pixel(int desktop_pixel, double scale);
  // The desktop pixel to warp to for the program's pixel, the part past its
  // edge included.
  int Warp_Target(int program_pixel, double scale) const;
  // The pointer has been warped there: from now on, motion is measured
  // from that desktop pixel, which stands for exactly the place asked.
  void Warped(int program_pixel, int desktop_pixel, double scale);

 private:
  struct Anchor {
    int desktop_pixel;
    long long place;  // in quarters of a desktop pixel
    int quarters;     // the scale it was made at
  };
  std::optional<Anchor> anchor_;
  // How far past its pixel's edge the last place read was, in quarters,
  // and the scale it was read at.
  long long past_edge_ = 0;
  int past_edge_quarters_ = 0;
  long long Past_Edge(int quarters) const {
    return quarters == past_edge_quarters_ ? past_edge_ : 0;
  }
};

}  // namespace sdl_backend
