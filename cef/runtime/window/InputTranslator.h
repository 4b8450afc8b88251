#pragma once
// Win32 input messages as the DevTools input commands that give the page the same input.
// No platform calls: whatever the translation needs of the system (modifier state, the
// character a key makes, double-click metrics, wheel settings) comes in as arguments.
// One instance per window, used on that window's thread.

#include <windows.h>

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class InputTranslator {
 public:
  // The page's modifier bits.
  static constexpr int kModifierAlt = 1;
  static constexpr int kModifierCtrl = 2;
  static constexpr int kModifierMeta = 4;
  static constexpr int kModifierShift = 8;

  struct Command {
    std::string method;
    nlohmann::json params;
  };

  struct DoubleClickArea {
    UINT timeMs;  // GetDoubleClickTime
    int width;    // SM_CXDOUBLECLK
    int height;   // SM_CYDOUBLECLK
  };

  // What the user asked of the clipboard or the selection with a key.
  enum class EditShortcut { None, Copy, Cut, Paste, SelectAll };

  explicit InputTranslator(DoubleClickArea doubleClick);

  // WM_MOUSEMOVE, WM_[LMR]BUTTON{DOWN,UP,DBLCLK}, WM_XBUTTON{DOWN,UP,DBLCLK} at the client
  // point (x, y); wParam as the message gave it. Counts clicks for presses.
  std::optional<Command> Mouse(UINT message, WPARAM wParam, int x, int y, int modifiers,
                               DWORD timeMs);
  // The pointer left the window: a move to a point outside the page, so hover ends.
  static Command MouseLeft(int modifiers);
  // WM_MOUSEWHEEL or WM_MOUSEHWHEEL at the client point (x, y). scrollAmount is
  // SPI_GETWHEELSCROLLLINES (vertical) or SPI_GETWHEELSCROLLCHARS (horizontal);
  // WHEEL_PAGESCROLL scrolls by pageSize pixels a notch.
  static std::optional<Command> Wheel(UINT message, WPARAM wParam, int x, int y, int modifiers,
                                      UINT scrollAmount, int pageSize);
  // WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP. character is what the key types
  // with the current shift state (0 for keys that type nothing).
  static std::optional<Command> Key(UINT message, WPARAM wParam, LPARAM lParam, int modifiers,
                                    wchar_t character);
  // WM_CHAR or WM_SYSCHAR, one UTF-16 unit each: a surrogate pair gives one command when
  // its second half arrives. Control characters other than Enter, Tab and Backspace
  // (Ctrl+letter) type nothing.
  std::optional<Command> Char(UINT message, WPARAM wParam, int modifiers);
  // Text committed by an input method (WM_IME_COMPOSITION's result, WM_IME_CHAR).
  static std::optional<Command> InsertText(const std::wstring& text);

  static EditShortcut ShortcutFor(UINT virtualKey, int modifiers);
  // The editing command the engine runs with that shortcut's key-down, if any.
  static const char* EngineCommandFor(EditShortcut shortcut);
  // Modifier bits of a mouse message's wParam (Alt is not in it).
  static int MouseModifiers(WPARAM wParam, bool altDown);
  // The DOM code of a key from the scan code and extended bit of its lParam.
  static const char* CodeForScanCode(UINT scanCode, bool extended);

 private:
  struct Press {
    int button = -1;
    int x = 0;
    int y = 0;
    DWORD timeMs = 0;
    int count = 0;
  };

  int CountClick(int button, int x, int y, DWORD timeMs);

  DoubleClickArea m_doubleClick;
  Press m_lastPress;
  int m_clickCounts[5] = {0, 0, 0, 0, 0};  // per button, for the matching release
  wchar_t m_highSurrogate = 0;
};
