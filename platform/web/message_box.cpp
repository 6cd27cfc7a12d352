// Message boxes: a dialog in the page, whose answer the program waits for.
#include "platform/web/web.h"

namespace {

constexpr UINT kButtonsMask = 0x0000000FL;

}  // namespace

int WINAPI MessageBoxA(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  const bool yes_no = (uType & kButtonsMask) == MB_YESNO;
  // The page answers with the button's place: 0 the first.
  const int answer = quarnel_message_box(
      lpText ? lpText : "", lpCaption ? lpCaption : "Error", yes_no ? 2 : 1);
  if (!yes_no) return IDOK;
  return answer == 0 ? IDYES : IDNO;
}
