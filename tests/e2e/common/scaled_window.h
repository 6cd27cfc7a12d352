// What the tests of a desktop at scale 2 look for, on whichever X server:
// the program's 640 x 480 pixels each shown as a square of 2 x 2 of the
// desktop's, and its message boxes twice as large as at 96 dpi.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/common/x_desktop.h"
#include "tests/support/pictures/frame_checks.h"

namespace e2e {

inline constexpr int kScale = 2;

// The window's client area as the program drew it, one pixel of the
// program's for each square of scale x scale of the desktop's; rows from
// the bottom, as in GL.
test_support::Pixel_Source Program_Pixels(const Screenshot& shot,
                                          const Window_Info& window);

// Each program pixel's square is one colour: the picture is the program's,
// each pixel shown twice as wide and high. Returns the squares that are
// not, at most a few.
std::vector<std::string> Uneven_Squares(const Screenshot& shot,
                                        const Window_Info& window);

// The height of the box's first line of text, in rows of the screenshot:
// from the first row with a dark pixel to the last of the rows that follow
// it, each with one.
int First_Text_Line_Height(const Screenshot& shot, const Window_Info& box);

// The box's size and its text's, in a screenshot that shows it. At 96 dpi
// a box's line of text is 9 to 14 pixels tall, from the top of its
// capitals to the foot of its descenders, and a two-button box some 300
// pixels wide: at scale 2 the box is expected twice as large.
void Expect_Box_At_Scale_2(const Screenshot& shot, const Window_Info& box);

}  // namespace e2e
