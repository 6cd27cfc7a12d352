// The compositors behind Compositor_Desktop, and what they share.
#pragma once

#include <istream>
#include <memory>

#include "tests/support/compositors/compositor_desktop.h"

namespace test_support {

std::unique_ptr<Compositor_Desktop> Start_Sway();
std::unique_ptr<Compositor_Desktop> Start_Mutter(
    const Compositor_Desktop::Monitor& monitor);
std::unique_ptr<Compositor_Desktop> Start_Kwin();

// A binary PPM ("P6", 8 bits); empty when it is not one.
Rgb_Image Read_Ppm(std::istream& in);

}  // namespace test_support
