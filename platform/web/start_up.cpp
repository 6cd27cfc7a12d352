// The program's start in the page: WinMain runs as on Windows, and the page
// says so when it has ended.
#include "platform/web/web.h"

int main() {
  quarnel_page_start();
  const int exit_code = WinMain(GetModuleHandleA(nullptr), nullptr,
                                const_cast<LPSTR>(""), SW_SHOW);
  quarnel_page_end(exit_code);
  return exit_code;
}
