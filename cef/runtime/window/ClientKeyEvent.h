#pragma once
// A key message of a browser's window as the client's keyboard handler sees it. Pure:
// the modifiers come in as InputTranslator's bits, so a table tests it with no window.

#include <windows.h>

#include "cef/CefKeyboardHandler.h"

class ClientKeyEvent {
 public:
  static CefKeyEvent From(UINT message, WPARAM wParam, LPARAM lParam, int modifiers);
};
