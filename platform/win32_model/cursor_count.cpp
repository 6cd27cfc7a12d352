// ShowCursor's display count: Windows shows the cursor while it is zero or
// more, so every hide needs its own show.
#include "platform/win32_model/model.h"

namespace win32_model {

int Count_Cursor_Display(BOOL show) {
  int& count = Model().cursor_display_count;
  count += show ? 1 : -1;
  return count;
}

}  // namespace win32_model
