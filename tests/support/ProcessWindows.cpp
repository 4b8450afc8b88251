/*
 * Walks the desktop's top-level windows with EnumWindows, passing a Search through its LPARAM, and
 * collects those that belong to the process and fit the Match. Find, First and Any all go through
 * Run.
 */
#include "tests/support/ProcessWindows.h"

#include <cwchar>

namespace {

struct Search {
  DWORD pid;
  const ProcessWindows::Match* match;
  bool firstOnly;
  std::vector<HWND> found;
};

bool Matches(HWND hwnd, const ProcessWindows::Match& match) {
  if (match.shownOnly && !IsWindowVisible(hwnd)) return false;
  if (match.className) {
    wchar_t name[256] = L"";
    GetClassNameW(hwnd, name, 256);
    if (wcscmp(name, match.className) != 0) return false;
  }
  if (match.text) {
    wchar_t text[256] = L"";
    // At most 255 characters are read, so a longer match.text finds nothing.
    InternalGetWindowText(hwnd, text, 256);
    if (wcscmp(text, match.text) != 0) return false;
  }
  return true;
}

BOOL CALLBACK Visit(HWND hwnd, LPARAM lp) {
  Search* s = reinterpret_cast<Search*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != s->pid || !Matches(hwnd, *s->match)) return TRUE;
  s->found.push_back(hwnd);
  // Returning FALSE ends the enumeration, here as soon as First has its window.
  return !s->firstOnly;
}

std::vector<HWND> Run(DWORD pid, const ProcessWindows::Match& match, bool firstOnly) {
  Search s{pid, &match, firstOnly, {}};
  EnumWindows(Visit, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

}  // namespace

std::vector<HWND> ProcessWindows::Find(DWORD pid, const Match& match) { return Run(pid, match, false); }

HWND ProcessWindows::First(DWORD pid, const Match& match) {
  std::vector<HWND> found = Run(pid, match, true);
  return found.empty() ? nullptr : found.front();
}

// A default Match accepts hidden windows too.
bool ProcessWindows::Any(DWORD pid) { return First(pid, Match()) != nullptr; }
