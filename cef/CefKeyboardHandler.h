#pragma once
// Keys of a browser's window before the page sees them. Every call comes on the
// runtime's UI thread.
#include <windows.h>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefRefPtr.h"

enum cef_key_event_type_t { KEYEVENT_RAWKEYDOWN, KEYEVENT_KEYDOWN, KEYEVENT_KEYUP, KEYEVENT_CHAR };

enum cef_event_flags_t {
  EVENTFLAG_NONE = 0,
  EVENTFLAG_SHIFT_DOWN = 1 << 1,
  EVENTFLAG_CONTROL_DOWN = 1 << 2,
  EVENTFLAG_ALT_DOWN = 1 << 3,
  EVENTFLAG_IS_KEY_PAD = 1 << 9,
};

typedef MSG* CefEventHandle;

struct CefKeyEvent {
  cef_key_event_type_t type = KEYEVENT_RAWKEYDOWN;
  uint32_t modifiers = EVENTFLAG_NONE;  // cef_event_flags_t bits
  int windows_key_code = 0;             // the virtual-key code
  int native_key_code = 0;              // the message's lParam
  bool is_system_key = false;           // WM_SYSKEYDOWN and WM_SYSKEYUP
};

class CefKeyboardHandler : public virtual CefBase {
 public:
  // True when the client handled the key: the page does not get it.
  virtual bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                             CefEventHandle os_event, bool* is_keyboard_shortcut) {
    (void)browser, (void)event, (void)os_event, (void)is_keyboard_shortcut;
    return false;
  }
};
