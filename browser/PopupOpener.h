#pragma once
// What becomes of a page's pop-up: its address is outside input, and the shell's
// "open" would run programs, open files and shares or start any protocol handler.
// Only absolute http and https addresses reach the shell, exactly as given.

#include <windows.h>

#include <functional>
#include <string>

class PopupOpener {
 public:
  // The shell's call and the debugger output line, seams for tests.
  using ShellExecuteFn = std::function<HINSTANCE(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT)>;
  using DebugOutputFn = std::function<void(LPCWSTR)>;

  // ShellExecuteW and DebugOutput::Write (the debugger and the support log).
  PopupOpener();
  PopupOpener(ShellExecuteFn shellExecute, DebugOutputFn debugOutput);

  // True for an absolute http or https address with a host and without control
  // characters or blanks, scheme in any case.
  static bool IsWebAddress(const std::wstring& url);

  // Hands url to the shell's "open" if it is a web address; otherwise writes one line on
  // the debugger output and opens nothing. True when the shell was called.
  bool Open(const std::wstring& url) const;

 private:
  ShellExecuteFn m_fnShellExecute;
  DebugOutputFn m_fnDebugOutput;
};
