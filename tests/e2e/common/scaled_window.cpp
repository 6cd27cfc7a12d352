/*
 * Checks that apply to a screenshot of a desktop at scale 2. Program_Pixels maps the program's
 * GL-ordered pixels onto their 2 x 2 squares, Uneven_Squares samples those squares for any that
 * are not one colour, and First_Text_Line_Height measures a message box's text so that
 * Expect_Box_At_Scale_2 can compare it with its size at 96 dpi.
 */
#include "tests/e2e/common/scaled_window.h"

#include <gtest/gtest.h>

#include <utility>

namespace e2e {

test_support::Pixel_Source Program_Pixels(const Screenshot& shot,
                                          const Window_Info& window) {
  return [&shot, window](int column, int row) {
    // Example: program pixel (0, 0), at the bottom left, reads the shot at (window.x, window.y +
    // 958), the top-left pixel of the last pair of rows.
    return shot.At(window.x + kScale * column, window.y + kScale * (479 - row));
  };
}

std::vector<std::string> Uneven_Squares(const Screenshot& shot,
                                        const Window_Info& window) {
  std::vector<std::string> uneven;
  // Samples every seventh column and row, and stops once five uneven squares are found.
  for (int row = 0; row < 480 && uneven.size() < 5; row += 7)
    for (int column = 0; column < 640 && uneven.size() < 5; column += 7) {
      const int x = window.x + kScale * column, y = window.y + kScale * row;
      const test_support::Rgb corner = shot.At(x, y);
      for (const auto& [dx, dy] : {std::pair{1, 0}, {0, 1}, {1, 1}})
        if (!test_support::Near(shot.At(x + dx, y + dy), corner, 0)) {
          uneven.push_back("square at " + std::to_string(column) + "," +
                           std::to_string(row));
          break;
        }
    }
  return uneven;
}

int First_Text_Line_Height(const Screenshot& shot, const Window_Info& box) {
  const auto row_has_text = [&](int y) {
    for (int x = box.x; x < box.x + box.width; ++x) {
      const test_support::Rgb pixel = shot.At(x, y);
      // A pixel counts as text when all three channels are below 110.
      if (pixel.r < 110 && pixel.g < 110 && pixel.b < 110) return true;
    }
    return false;
  };
  int y = box.y;
  while (y < box.y + box.height && !row_has_text(y)) ++y;
  const int top = y;
  while (y < box.y + box.height && row_has_text(y)) ++y;
  // A box with no dark row gives 0, because top and the end of the scan are then the same.
  return y - top;
}

void Expect_Box_At_Scale_2(const Screenshot& shot, const Window_Info& box) {
  EXPECT_GE(box.width, 2 * 280);
  EXPECT_GE(box.height, 2 * 60);
  EXPECT_LE(box.x + box.width, shot.width);
  EXPECT_LE(box.y + box.height, shot.height);
  const int line = First_Text_Line_Height(shot, box);
  EXPECT_GE(line, 2 * 9) << "the box's text is as at 96 dpi";
  // At scale 2, the line height must fall between 18 and 28 rows.
  EXPECT_LE(line, 2 * 14);
}

}  // namespace e2e
