// Checks a picture of the viewer against the scene model, for tests that
// take their pictures outside C++ (the browser's): scene_check FILE.ppm
// EYE_X EYE_Y EYE_Z CENTRE_X CENTRE_Y CENTRE_Z. The picture is a binary
// PPM, 640 x 480, top row first; up is +y. Prints each mismatch and what
// matched, and ends with 0 when the picture is what the model says.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pictures/frame_checks.h"
#include "tests/support/pictures/scene_model.h"

namespace {

using test_support::Rgb;

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
};

bool Read_Ppm(const char* path, Picture* picture) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  file >> magic >> picture->width >> picture->height >> maximum;
  file.get();  // the one white-space byte before the pixels
  if (!file || magic != "P6" || maximum != 255) return false;
  picture->rgb.resize(3u * picture->width * picture->height);
  file.read(reinterpret_cast<char*>(picture->rgb.data()),
            static_cast<std::streamsize>(picture->rgb.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::cerr << "usage: scene_check FILE.ppm EYE_X EYE_Y EYE_Z CENTRE_X "
                 "CENTRE_Y CENTRE_Z\n";
    return 2;
  }
  Picture picture;
  if (!Read_Ppm(argv[1], &picture) || picture.width != 640 ||
      picture.height != 480) {
    std::cerr << "scene_check: " << argv[1] << " is no 640 x 480 PPM\n";
    return 2;
  }
  test_support::View view = test_support::Start_View();
  view.eye = {std::atof(argv[2]), std::atof(argv[3]), std::atof(argv[4])};
  view.centre = {std::atof(argv[5]), std::atof(argv[6]), std::atof(argv[7])};
  const auto pixel = [&picture](int column, int row) {
    const std::size_t at =
        3u * ((picture.height - 1 - row) * picture.width + column);
    return Rgb{picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
  };
  const test_support::Frame_Report report =
      test_support::Compare_With_Model(view, pixel);
  for (const std::string& mismatch : report.mismatches)
    std::cout << "mismatch: " << mismatch << "\n";
  for (const auto& [surface, count] : report.matched)
    std::cout << "matched " << test_support::Name_Of(surface) << ": " << count
              << "\n";
  return report.mismatches.empty() && !report.matched.empty() ? 0 : 1;
}
