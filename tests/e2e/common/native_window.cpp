/*
 * Locates the viewer's window on a screenshot from its picture. Model_Sphere_Corner finds where
 * the scene's model draws the sphere within the view, and Window_Showing shifts the top-left
 * corner of the screenshot's violet pixels by that corner to get the window's top-left.
 */
#include "tests/e2e/common/native_window.h"

#include <algorithm>

#include "tests/support/pictures/frame_checks.h"

namespace e2e {

using test_support::Surface;

Sphere_Corner Model_Sphere_Corner(const test_support::View& view) {
  Sphere_Corner corner;
  for (int row = 0; row < view.height; ++row)
    for (int column = 0; column < view.width; ++column)
      if (test_support::Trace(view, column, row) == Surface::kSphere) {
        if (corner.left < 0 || column < corner.left) corner.left = column;
        // The largest GL row is the topmost row on screen, because rows count from the bottom.
        corner.top_row = std::max(corner.top_row, row);
      }
  return corner;
}

std::optional<Window_Info> Window_Showing(const Screenshot& shot,
                                          const test_support::View& view,
                                          const Sphere_Corner& model,
                                          int skip_rows) {
  const test_support::Rgb violet = test_support::Colour_Of(Surface::kSphere);
  int shot_left = shot.width, shot_top = shot.height;
  for (int y = skip_rows; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (test_support::Near(shot.At(x, y), violet, 8)) {
        shot_left = std::min(shot_left, x);
        shot_top = std::min(shot_top, y);
      }
  // If the shot has no violet pixel, or the model draws no sphere, there is no window to report.
  if (shot_left == shot.width || model.left < 0) return std::nullopt;
  // Example: the model has left 100 and top_row 379 in a 480-row view, so the sphere's top sits
  // 100 rows below the window's top. Violet starting at (300, 250) then gives a window at (200,
  // 150). The id is 0 because no X window is found.
  return Window_Info{0, shot_left - model.left,
                     shot_top - (view.height - 1 - model.top_row), view.width,
                     view.height};
}

}  // namespace e2e
