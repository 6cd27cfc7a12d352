// Mouse look on a scaled desktop, along one axis, as the viewer's frame
// loop drives the pointer: each frame reads where the pointer is in the
// program's pixels, turns by its distance from the centre, and warps it
// back there. The mouse moves the desktop's pointer between frames.
#include "platform/sdl/x11/scaled_pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using sdl_backend::Scaled_Pointer_Axis;

constexpr int kCentre = 320;  // where the viewer holds the pointer

class Frame_Loop {
 public:
  explicit Frame_Loop(double scale) : scale_(scale) {
    desktop_pixel_ = static_cast<int>(std::lround(kCentre * scale));
    Frame();
    turned_ = 0;
  }
  // The mouse moves this many desktop pixels, then a frame runs.
  void Move(int desktop_pixels) {
    desktop_pixel_ += desktop_pixels;
    Frame();
  }
  int turned() const { return turned_; }
  int desktop_pixel() const { return desktop_pixel_; }

 private:
  void Frame() {
    turned_ += axis_.Program_Pixel(desktop_pixel_, scale_) - kCentre;
    const int target = axis_.Warp_Target(kCentre, scale_);
    axis_.Warped(kCentre, target, scale_);
    desktop_pixel_ = target;
  }

  double scale_;
  Scaled_Pointer_Axis axis_;
  int desktop_pixel_;
  int turned_ = 0;
};

const double kScales[] = {1, 1.25, 1.5, 1.75, 2};

// Forty 1-pixel moves turn the view as far as one 40-pixel move, each way;
// the program's pixels that 40 of the desktop's make, less the part of one
// still to come.
TEST(ScaledPointerTest, SmallMotionsAddUpToOneLargeMotion) {
  for (double scale : kScales) {
    for (int direction : {1, -1}) {
      SCOPED_TRACE(testing::Message()
                   << "scale " << scale << ", direction " << direction);
      const int expected = static_cast<int>(std::floor(direction * 40 / scale));
      Frame_Loop slow(scale), fast(scale);
      for (int i = 0; i < 40; ++i) slow.Move(direction);
      fast.Move(direction * 40);
      EXPECT_EQ(slow.turned(), expected);
      EXPECT_EQ(fast.turned(), expected);
    }
  }
}

// A motion undone, slowly or at once, in any mix, turns the view back to
// where it was and the pointer to where it started.
TEST(ScaledPointerTest, AMotionUndoneTurnsTheViewBackExactly) {
  const std::vector<std::vector<int>> journeys = {
      {1, 1, 1, 1, -1, -1, -1, -1},
      {40, -1, -1, -1, -37},
      {-3, 7, -2, -2, 1, 5, -6},
  };
  for (double scale : kScales) {
    for (const std::vector<int>& journey : journeys) {
      SCOPED_TRACE(testing::Message() << "scale " << scale);
      Frame_Loop loop(scale);
      const int start = loop.desktop_pixel();
      for (int repeat = 0; repeat < 25; ++repeat)
        for (int step : journey) loop.Move(step);
      EXPECT_EQ(loop.turned(), 0);
      EXPECT_EQ(loop.desktop_pixel(), start);
    }
  }
}

// Without a warp, the place is the desktop's pixel over the scale, left of
// the primary monitor's origin too; a warp there lands on the nearest
// desktop pixel.
TEST(ScaledPointerTest, APlaceReadBeforeAnyWarpIsTheDesktopsOverTheScale) {
  struct Case {
    double scale;
    int desktop_pixel, program_pixel;
  };
  const Case cases[] = {{1.5, 480, 320},
                        {1.5, 479, 319},
                        {1.25, -1, -1},
                        {1.75, -700, -400},
                        {2, 1023, 511}};
  for (const Case& c : cases) {
    Scaled_Pointer_Axis axis;
    EXPECT_EQ(axis.Program_Pixel(c.desktop_pixel, c.scale), c.program_pixel)
        << c.scale << " " << c.desktop_pixel;
    EXPECT_EQ(axis.Warp_Target(c.program_pixel, c.scale), c.desktop_pixel)
        << c.scale << " " << c.desktop_pixel;
  }
}

}  // namespace
