/*
 * Translates single window messages into DevTools commands, with an empty optional meaning that
 * the message gives the page nothing. Mouse and Char keep state between calls: the last press, the
 * click count of each button and a waiting surrogate half, so messages must come in the order the
 * window received them. Key, Wheel and the shortcut helpers depend on their arguments alone. A
 * typed character takes two paths: Key reports the key going down or up, and Char delivers the
 * text.
 */
#include "cef/runtime/window/InputTranslator.h"

#include <cstdlib>

#include "cef/CefString.h"

namespace {

// A wheel notch scrolls this many CSS pixels a line, as the engine does on Windows.
constexpr double kPixelsPerScrollLine = 100.0 / 3.0;

// The values index kButtonNames and kButtonBits, so the order of the three must agree. They also
// index m_clickCounts, which has five slots and therefore no room for kNoButton.
enum ButtonIndex { kLeft, kRight, kMiddle, kBack, kForward, kNoButton };

const char* const kButtonNames[] = {"left", "right", "middle", "back", "forward", "none"};
// The page's `buttons` bit of each button.
const int kButtonBits[] = {1, 2, 4, 8, 16, 0};

ButtonIndex ButtonOf(UINT message, WPARAM wParam) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return kLeft;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return kRight;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return kMiddle;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: case WM_XBUTTONDBLCLK:
      // Both side buttons share their messages; the high word of wParam tells which one it was.
      return GET_XBUTTON_WPARAM(wParam) == XBUTTON2 ? kForward : kBack;
    default: return kNoButton;
  }
}

// A DBLCLK message counts as a press because Windows sends it in place of the second DOWN. Leaving
// it out would lose every other press of a fast series.
bool IsPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN: case WM_MBUTTONDBLCLK: case WM_XBUTTONDOWN: case WM_XBUTTONDBLCLK:
      return true;
    default: return false;
  }
}

bool IsRelease(UINT message) {
  return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP ||
         message == WM_XBUTTONUP;
}

// The MK_ bits and the page's bits differ, so they are mapped one by one: MK_MBUTTON is 0x10 and
// becomes 4, and left with middle held gives 1 | 4 = 5.
int ButtonsHeld(WPARAM wParam) {
  int buttons = 0;
  if (wParam & MK_LBUTTON) buttons |= kButtonBits[kLeft];
  if (wParam & MK_RBUTTON) buttons |= kButtonBits[kRight];
  if (wParam & MK_MBUTTON) buttons |= kButtonBits[kMiddle];
  if (wParam & MK_XBUTTON1) buttons |= kButtonBits[kBack];
  if (wParam & MK_XBUTTON2) buttons |= kButtonBits[kForward];
  return buttons;
}

// The button a move drags with, for engines that read `button` rather than `buttons`.
ButtonIndex DragButton(WPARAM wParam) {
  // With several buttons held one has to be picked: left goes before middle, and middle before
  // right.
  if (wParam & MK_LBUTTON) return kLeft;
  if (wParam & MK_MBUTTON) return kMiddle;
  if (wParam & MK_RBUTTON) return kRight;
  return kNoButton;
}

const char* NamedKey(UINT vk) {
  if (vk >= VK_F1 && vk <= VK_F24) {
    static const char* const kF[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                     "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                     "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};
    // The virtual key codes of F1 to F24 are consecutive, so the distance from VK_F1 is the index:
    // VK_F1 + 4 gives "F5".
    return kF[vk - VK_F1];
  }
  switch (vk) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_CLEAR: return "Clear";
    case VK_RETURN: return "Enter";
    // The left and right variants share one name; which side it was reaches the page through code
    // and location.
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: return "Shift";
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: return "Control";
    case VK_MENU: case VK_LMENU: case VK_RMENU: return "Alt";
    case VK_PAUSE: return "Pause";
    case VK_CAPITAL: return "CapsLock";
    case VK_ESCAPE: return "Escape";
    case VK_PRIOR: return "PageUp";
    case VK_NEXT: return "PageDown";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "ArrowLeft";
    case VK_UP: return "ArrowUp";
    case VK_RIGHT: return "ArrowRight";
    case VK_DOWN: return "ArrowDown";
    case VK_SNAPSHOT: return "PrintScreen";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_LWIN: case VK_RWIN: return "Meta";
    case VK_APPS: return "ContextMenu";
    case VK_NUMLOCK: return "NumLock";
    case VK_SCROLL: return "ScrollLock";
    case VK_PROCESSKEY: return "Process";
    case VK_CONVERT: return "Convert";
    case VK_NONCONVERT: return "NonConvert";
    case VK_KANA: return "KanaMode";
    case VK_KANJI: return "KanjiMode";
    // Null makes Key name the key by the character it types, as for letters, digits and the space
    // bar.
    default: return nullptr;
  }
}

// 1 left, 2 right, 3 numeric keypad, 0 elsewhere.
int LocationOfCode(const std::string& code) {
  static const char* const kLeft[] = {"ShiftLeft", "ControlLeft", "AltLeft", "MetaLeft"};
  static const char* const kRight[] = {"ShiftRight", "ControlRight", "AltRight", "MetaRight"};
  for (const char* name : kLeft)
    if (code == name) return 1;
  for (const char* name : kRight)
    if (code == name) return 2;
  // Comparing the first six characters also works for shorter codes, which simply differ.
  // "NumpadEnter" gives 3, whereas "NumLock" gives 0.
  return code.compare(0, 6, "Numpad") == 0 ? 3 : 0;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

InputTranslator::InputTranslator(DoubleClickArea doubleClick) : m_doubleClick(doubleClick) {}

// Gives a press its place in a series: 1 for a single click, 2 for a double, 3 for a triple, with
// no upper limit. Another button, too long a wait or too great a distance starts again at 1. The
// time difference is unsigned, so it stays right when the millisecond counter wraps: from
// 0xFFFFFFF0 to 0x10 is 32 ms. A width of 4 allows 2 pixels to either side.
int InputTranslator::CountClick(int button, int x, int y, DWORD timeMs) {
  bool again = m_lastPress.count > 0 && m_lastPress.button == button &&
               timeMs - m_lastPress.timeMs <= m_doubleClick.timeMs &&
               std::abs(x - m_lastPress.x) <= m_doubleClick.width / 2 &&
               std::abs(y - m_lastPress.y) <= m_doubleClick.height / 2;
  int count = again ? m_lastPress.count + 1 : 1;
  // The area and the time run from the first press of a series, as Windows counts.
  if (!again) {
    // The position is kept from the first press, so small shifts cannot add up and carry a series
    // across the page.
    m_lastPress.x = x;
    m_lastPress.y = y;
  }
  m_lastPress.button = button;
  // The time moves on with each press, so the limit applies between neighbours: with 500 ms
  // allowed, presses at 0, 400 and 800 ms count 1, 2 and 3.
  m_lastPress.timeMs = timeMs;
  m_lastPress.count = count;
  return count;
}

std::optional<InputTranslator::Command> InputTranslator::Mouse(UINT message, WPARAM wParam, int x,
                                                               int y, int modifiers,
                                                               DWORD timeMs) {
  nlohmann::json params = {{"x", x}, {"y", y}, {"modifiers", modifiers},
                           {"buttons", ButtonsHeld(wParam)}};
  if (message == WM_MOUSEMOVE) {
    params["type"] = "mouseMoved";
    params["button"] = kButtonNames[DragButton(wParam)];
    params["clickCount"] = 0;
    return Command{"Input.dispatchMouseEvent", params};
  }
  ButtonIndex button = ButtonOf(message, wParam);
  // This return also keeps kNoButton from indexing m_clickCounts below.
  if (button == kNoButton) return std::nullopt;
  params["button"] = kButtonNames[button];
  if (IsPress(message)) {
    int count = CountClick(button, x, y, timeMs);
    // Kept per button, so a release reports the count of its own press even if another button went
    // down in between.
    m_clickCounts[button] = count;
    params["type"] = "mousePressed";
    params["clickCount"] = count;
  } else if (IsRelease(message)) {
    params["type"] = "mouseReleased";
    // A release whose button has no recorded press, such as one pressed outside the window, counts
    // as a single click.
    params["clickCount"] = m_clickCounts[button] > 0 ? m_clickCounts[button] : 1;
  } else {
    return std::nullopt;
  }
  return Command{"Input.dispatchMouseEvent", params};
}

InputTranslator::Command InputTranslator::MouseLeft(int modifiers) {
  return Command{"Input.dispatchMouseEvent",
                 {{"type", "mouseMoved"}, {"x", -1}, {"y", -1}, {"modifiers", modifiers},
                  {"button", "none"}, {"buttons", 0}, {"clickCount", 0}}};
}

std::optional<InputTranslator::Command> InputTranslator::Wheel(UINT message, WPARAM wParam, int x,
                                                               int y, int modifiers,
                                                               UINT scrollAmount, int pageSize) {
  if (message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL) return std::nullopt;
  int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  // WHEEL_PAGESCROLL has to be tested before multiplying: it is the largest UINT, and taken as a
  // number of lines it would scroll by billions of pixels.
  double pixelsPerNotch = scrollAmount == WHEEL_PAGESCROLL
                              ? static_cast<double>(pageSize)
                              : static_cast<double>(scrollAmount) * kPixelsPerScrollLine;
  // A scroll amount of 0 means the user has turned wheel scrolling off, so no command is made.
  if (delta == 0 || pixelsPerNotch <= 0) return std::nullopt;
  // One notch is 120 units. With 3 lines a notch, a delta of 120 gives 100 pixels, and a
  // fine-grained wheel's delta of 30 gives 25; dividing as double keeps such partial notches.
  double pixels = static_cast<double>(delta) / WHEEL_DELTA * pixelsPerNotch;
  // Windows counts a forward (away from the user) turn as positive and a right tilt as
  // positive; the page scrolls down for a positive deltaY and right for a positive deltaX.
  double deltaX = message == WM_MOUSEHWHEEL ? pixels : 0.0;
  // Only the vertical axis changes sign: a notch away from the user at 3 lines gives a deltaY of
  // -100, which scrolls up.
  double deltaY = message == WM_MOUSEWHEEL ? -pixels : 0.0;
  return Command{"Input.dispatchMouseEvent",
                 {{"type", "mouseWheel"}, {"x", x}, {"y", y}, {"deltaX", deltaX},
                  {"deltaY", deltaY}, {"modifiers", modifiers}, {"button", "none"},
                  {"buttons", ButtonsHeld(wParam)}}};
}

std::optional<InputTranslator::Command> InputTranslator::Key(UINT message, WPARAM wParam,
                                                             LPARAM lParam, int modifiers,
                                                             wchar_t character) {
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  bool up = message == WM_KEYUP || message == WM_SYSKEYUP;
  UINT vk = static_cast<UINT>(wParam);
  // Text sent with SendInput's KEYEVENTF_UNICODE: its characters follow as WM_CHAR.
  if ((!down && !up) || vk == VK_PACKET || vk == 0) return std::nullopt;
  // lParam carries the scan code in bits 16 to 23 and the extended flag in bit 24: 0x011D0001 is
  // scan code 0x1D, extended, hence "ControlRight".
  UINT scanCode = static_cast<UINT>((lParam >> 16) & 0xFF);
  bool extended = ((lParam >> 24) & 1) != 0;
  const char* code = CodeForScanCode(scanCode, extended);
  std::string key;
  // The name is looked up before the character, so keys that also make one, such as Enter or Tab,
  // are still reported by name.
  if (const char* named = NamedKey(vk)) {
    key = named;
  } else if (character >= 0x20 && character != 0x7F) {
    key = CefString::WideToUtf8(std::wstring(1, character));
  } else {
    // Reached by unnamed keys that type nothing or only a control character.
    key = "Unidentified";
  }
  // Taken from the physical code because the virtual key may be plain VK_SHIFT, which does not
  // tell the side; "ShiftRight" gives 2.
  int location = LocationOfCode(code);
  // A rawKeyDown carries no text of its own. The text follows as a "char" event from Char, so it
  // is not typed twice.
  nlohmann::json params = {{"type", down ? "rawKeyDown" : "keyUp"},
                           {"modifiers", modifiers},
                           {"windowsVirtualKeyCode", vk},
                           {"nativeVirtualKeyCode", vk},
                           {"code", code},
                           {"key", key},
                           {"location", location},
                           {"isKeypad", location == 3},
                           {"isSystemKey", message == WM_SYSKEYDOWN || message == WM_SYSKEYUP},
                           // Bit 30: the key was already down, so this is a repeat.
                           {"autoRepeat", down && ((lParam >> 30) & 1) != 0}};
  return Command{"Input.dispatchKeyEvent", params};
}

// Joins UTF-16 units into whole characters before converting them, since half a pair has no valid
// UTF-8 form. U+1F600 arrives as 0xD83D, which is stored and gives no command, then as 0xDE00,
// which completes the pair and gives one.
std::optional<InputTranslator::Command> InputTranslator::Char(UINT message, WPARAM wParam,
                                                              int modifiers) {
  if (message != WM_CHAR && message != WM_SYSCHAR) return std::nullopt;
  wchar_t unit = static_cast<wchar_t>(wParam);
  std::wstring text;
  if (IsHighSurrogate(unit)) {
    // A second high half arriving in a row replaces the first.
    m_highSurrogate = unit;
    return std::nullopt;
  }
  if (IsLowSurrogate(unit)) {
    if (m_highSurrogate == 0) return std::nullopt;  // half a pair: nothing a page can show
    text = {m_highSurrogate, unit};
  } else {
    text = std::wstring(1, unit);
  }
  // Cleared after an ordinary unit too, so a high half left alone cannot join a low half that
  // arrives later.
  m_highSurrogate = 0;
  // Ctrl+A arrives as 0x01 and stops here, while Enter's 0x0D passes. For a pair, unit is the low
  // half, which passes both tests.
  if (unit < 0x20 && unit != L'\r' && unit != L'\t' && unit != L'\b') return std::nullopt;
  if (unit == 0x7F) return std::nullopt;  // Ctrl+Backspace
  std::string utf8 = CefString::WideToUtf8(text);
  return Command{"Input.dispatchKeyEvent",
                 {{"type", "char"},
                  {"modifiers", modifiers},
                  {"text", utf8},
                  {"unmodifiedText", utf8},
                  {"key", utf8},
                  {"isSystemKey", message == WM_SYSCHAR}}};
}

std::optional<InputTranslator::Command> InputTranslator::InsertText(const std::wstring& text) {
  if (text.empty()) return std::nullopt;
  return Command{"Input.insertText", {{"text", CefString::WideToUtf8(text)}}};
}

InputTranslator::EditShortcut InputTranslator::ShortcutFor(UINT virtualKey, int modifiers) {
  // The modifiers must match exactly, not merely include Ctrl: Ctrl+Shift+V is 2 | 8 = 10 and
  // gives None. The same holds for Ctrl+Alt, which is how Windows reports AltGr, so characters
  // typed with AltGr are not taken for shortcuts.
  if (modifiers == kModifierCtrl) {
    switch (virtualKey) {
      case 'A': return EditShortcut::SelectAll;
      case 'C': case VK_INSERT: return EditShortcut::Copy;
      case 'X': return EditShortcut::Cut;
      case 'V': return EditShortcut::Paste;
      default: return EditShortcut::None;
    }
  }
  if (modifiers == kModifierShift) {
    if (virtualKey == VK_INSERT) return EditShortcut::Paste;
    if (virtualKey == VK_DELETE) return EditShortcut::Cut;
  }
  return EditShortcut::None;
}

// The result is null for Paste and None, so callers must check it before making a string of it.
const char* InputTranslator::EngineCommandFor(EditShortcut shortcut) {
  switch (shortcut) {
    case EditShortcut::SelectAll: return "selectAll";
    // Copy and cut run in the page too, for its copy and cut events and, for cut, the
    // removal; the text itself goes to the Windows clipboard from the window.
    case EditShortcut::Copy: return "copy";
    case EditShortcut::Cut: return "cut";
    // The engine's own clipboard is not the user's: paste is typed in as text.
    default: return nullptr;
  }
}

int InputTranslator::MouseModifiers(WPARAM wParam, bool altDown) {
  int modifiers = 0;
  if (altDown) modifiers |= kModifierAlt;
  if (wParam & MK_CONTROL) modifiers |= kModifierCtrl;
  if (wParam & MK_SHIFT) modifiers |= kModifierShift;
  return modifiers;
}

// Names the key by its place on the keyboard, whatever letter the layout gives it. Unknown keys
// yield an empty string rather than null, which Key relies on when it passes the result to
// LocationOfCode as a std::string.
const char* InputTranslator::CodeForScanCode(UINT scanCode, bool extended) {
  // The scan code is the index: 0x1E is "KeyA" and the last entry, 0x58, is "F12". An entry added
  // or left out would shift the ones after it.
  static const char* const kPlain[0x59] = {
      "",            "Escape",      "Digit1",       "Digit2",      "Digit3",
      "Digit4",      "Digit5",      "Digit6",       "Digit7",      "Digit8",
      "Digit9",      "Digit0",      "Minus",        "Equal",       "Backspace",
      "Tab",         "KeyQ",        "KeyW",         "KeyE",        "KeyR",
      "KeyT",        "KeyY",        "KeyU",         "KeyI",        "KeyO",
      "KeyP",        "BracketLeft", "BracketRight", "Enter",       "ControlLeft",
      "KeyA",        "KeyS",        "KeyD",         "KeyF",        "KeyG",
      "KeyH",        "KeyJ",        "KeyK",         "KeyL",        "Semicolon",
      "Quote",       "Backquote",   "ShiftLeft",    "Backslash",   "KeyZ",
      "KeyX",        "KeyC",        "KeyV",         "KeyB",        "KeyN",
      "KeyM",        "Comma",       "Period",       "Slash",       "ShiftRight",
      "NumpadMultiply", "AltLeft",  "Space",        "CapsLock",    "F1",
      "F2",          "F3",          "F4",           "F5",          "F6",
      "F7",          "F8",          "F9",           "F10",         "Pause",
      "ScrollLock",  "Numpad7",     "Numpad8",      "Numpad9",     "NumpadSubtract",
      "Numpad4",     "Numpad5",     "Numpad6",      "NumpadAdd",   "Numpad1",
      "Numpad2",     "Numpad3",     "Numpad0",      "NumpadDecimal", "",
      "",            "IntlBackslash", "F11",        "F12"};
  // Extended keys are resolved first because they reuse plain scan codes: 0x47 is "Home" when
  // extended and "Numpad7" when not.
  if (extended) {
    switch (scanCode) {
      case 0x1C: return "NumpadEnter";
      case 0x1D: return "ControlRight";
      case 0x35: return "NumpadDivide";
      case 0x37: return "PrintScreen";
      case 0x38: return "AltRight";
      // Windows sets the extended bit for Num Lock and not for Pause, though both have scan code
      // 0x45; the table holds "Pause" there.
      case 0x45: return "NumLock";
      case 0x47: return "Home";
      case 0x48: return "ArrowUp";
      case 0x49: return "PageUp";
      case 0x4B: return "ArrowLeft";
      case 0x4D: return "ArrowRight";
      case 0x4F: return "End";
      case 0x50: return "ArrowDown";
      case 0x51: return "PageDown";
      case 0x52: return "Insert";
      case 0x53: return "Delete";
      case 0x5B: return "MetaLeft";
      case 0x5C: return "MetaRight";
      case 0x5D: return "ContextMenu";
      // Returning here keeps an unknown extended key from being given the name of the plain key
      // with the same scan code.
      default: return "";
    }
  }
  // The bound comes from the table's own size; the few higher codes, found on Japanese keyboards
  // among others, are listed below instead of stretching the table.
  if (scanCode < sizeof(kPlain) / sizeof(kPlain[0])) return kPlain[scanCode];
  switch (scanCode) {
    case 0x70: return "KanaMode";
    case 0x73: return "IntlRo";
    case 0x79: return "Convert";
    case 0x7B: return "NonConvert";
    case 0x7D: return "IntlYen";
    default: return "";
  }
}
