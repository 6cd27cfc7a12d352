// The viewer's window where no X listing shows it (a window of Wayland's
// own, through SDL's wayland driver): found on a screenshot by its
// picture, as the scene's model draws it.
#pragma once

#include <optional>

#include "tests/e2e/common/x_desktop.h"
#include "tests/support/pictures/scene_model.h"

namespace e2e {

// Where the model draws the sphere of a view: its leftmost column and its
// topmost row (rows counted from the bottom, as in GL); -1 for none.
struct Sphere_Corner {
  int left = -1, top_row = -1;
};
Sphere_Corner Model_Sphere_Corner(const test_support::View& view);

// Where a window showing the view, whose sphere's corner the model has
// here, lies for its sphere to be where the screenshot shows one, below
// the first `skip_rows` rows (a panel); none while no sphere shows.
std::optional<Window_Info> Window_Showing(const Screenshot& shot,
                                          const test_support::View& view,
                                          const Sphere_Corner& model,
                                          int skip_rows = 0);

}  // namespace e2e
