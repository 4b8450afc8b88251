#pragma once
// Unicode text on the Windows clipboard.

#include <windows.h>

#include <string>

class ClipboardText {
 public:
  // False when the clipboard could not be opened (another program holds it).
  static bool Write(HWND owner, const std::wstring& text);
  // Empty when the clipboard holds no text. Line ends come back as "\n".
  static std::wstring Read(HWND owner);
};
