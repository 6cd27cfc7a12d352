// The X server's keys by the names XKB gives their places, read on a
// connection of the test's own. Apart from the tests' sources, since Xlib's
// macros clash with GoogleTest's.
#pragma once

namespace backend_test {

// The X keycode of the key XKB names so ("AD02"), or 0.
int Keycode_Named(const char* name);

}  // namespace backend_test
