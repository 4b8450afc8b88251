#pragma once
// The top-level windows of one process, found from outside it: other programs share the
// desktop, so a search always names the process.

#include <windows.h>

#include <vector>

class ProcessWindows {
 public:
  // What a window must be to be found; what is left null matches any.
  struct Match {
    const wchar_t* className = nullptr;
    const wchar_t* text = nullptr;  // the text the system keeps for it (no message is sent)
    bool shownOnly = false;
  };

  // The process's windows that match, in the desktop's order (topmost first).
  static std::vector<HWND> Find(DWORD pid, const Match& match);
  // The first of them, or null.
  static HWND First(DWORD pid, const Match& match);
  // Whether the process has any top-level window at all.
  static bool Any(DWORD pid);
};
