#pragma once
// Unicode text on the Windows clipboard, with HTML beside it where a page gave some.

#include <windows.h>

#include <string>

class ClipboardText {
 public:
  // False when the clipboard could not be opened (another program holds it).
  // html: a fragment in UTF-8, put beside the text as "HTML Format" when not empty.
  static bool Write(HWND owner, const std::wstring& text, const std::string& html = std::string());
  // Empty when the clipboard holds no text. Line ends come back as "\n".
  static std::wstring Read(HWND owner);
};
