/*
 * Builds the client's key event from one Windows key message, passing wParam and lParam through
 * and translating the modifier bits one by one.
 */
#include "cef/runtime/window/ClientKeyEvent.h"

#include "cef/runtime/window/InputTranslator.h"

CefKeyEvent ClientKeyEvent::From(UINT message, WPARAM wParam, LPARAM lParam, int modifiers) {
  CefKeyEvent event;
  const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // Whatever is not a key-down becomes a key-up, so only key-down and key-up messages belong here.
  event.type = down ? KEYEVENT_RAWKEYDOWN : KEYEVENT_KEYUP;
  event.is_system_key = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
  event.windows_key_code = static_cast<int>(wParam);
  event.native_key_code = static_cast<int>(lParam);
  if (modifiers & InputTranslator::kModifierShift) event.modifiers |= EVENTFLAG_SHIFT_DOWN;
  if (modifiers & InputTranslator::kModifierCtrl) event.modifiers |= EVENTFLAG_CONTROL_DOWN;
  if (modifiers & InputTranslator::kModifierAlt) event.modifiers |= EVENTFLAG_ALT_DOWN;
  // Decided by the virtual key alone, not by lParam's extended-key bit: VK_NUMPAD7 gets the flag,
  // VK_HOME does not.
  switch (wParam) {
    case VK_NUMPAD0: case VK_NUMPAD1: case VK_NUMPAD2: case VK_NUMPAD3: case VK_NUMPAD4:
    case VK_NUMPAD5: case VK_NUMPAD6: case VK_NUMPAD7: case VK_NUMPAD8: case VK_NUMPAD9:
    case VK_ADD: case VK_SUBTRACT: case VK_MULTIPLY: case VK_DIVIDE: case VK_DECIMAL:
      event.modifiers |= EVENTFLAG_IS_KEY_PAD;
      break;
    default:
      break;
  }
  return event;
}
