// How long the viewer takes from its start to its start question on the
// screen: with SDL's box, drawn at scale 1, and with GTK's, drawn on a
// scaled desktop. GTK's is loaded, started and laid out in a process of its
// own as the box comes up; that is its cost.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Box_Start_Ups {
  std::vector<double> sdl_box_ms;  // one per start-up
  std::vector<double> gtk_box_ms;  // one per start-up
};

// Starts the viewer `runs` times with each box, in turns, on the X display
// in DISPLAY; the scaled desktop is told by GDK_SCALE=2. Empty lists when
// the question never showed.
Box_Start_Ups Time_Box_Start_Ups(const std::string& viewer, int runs);

}  // namespace bench
