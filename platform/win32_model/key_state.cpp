// The keys held as of the last message taken: what GetKeyState reports. It
// follows the messages as the program takes them, not the live keyboard,
// which runs ahead of the queue.
#include "platform/win32_model/model.h"

namespace win32_model {

void Track_Key_State(const MSG& msg) {
  if (msg.wParam >= kKeyTableSize) return;
  if (msg.message == WM_KEYDOWN) Model().held[msg.wParam] = true;
  if (msg.message == WM_KEYUP) Model().held[msg.wParam] = false;
}

}  // namespace win32_model

SHORT WINAPI GetKeyState(int nVirtKey) {
  if (nVirtKey < 0 || nVirtKey >= win32_model::kKeyTableSize) return 0;
  // Windows sign-extends the key's state byte: a held key reads 0xFF80.
  return win32_model::Model().held[nVirtKey] ? static_cast<SHORT>(0xFF80) : 0;
}
