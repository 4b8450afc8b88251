#include "ui/BrowserKeyRelay.h"

namespace BrowserKeyRelay {

bool IsRelayed(UINT uMsg) {
  switch (uMsg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      return true;
    default:
      return false;
  }
}

void Relay(HWND hBrowser, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (!hBrowser || !IsRelayed(uMsg)) return;
  // A sent message: never passed through the runtime thread's TranslateMessage (the
  // characters come from this thread's own), and this thread does not wait for it.
  SendNotifyMessageW(hBrowser, uMsg, wParam, lParam);
}

}  // namespace BrowserKeyRelay
