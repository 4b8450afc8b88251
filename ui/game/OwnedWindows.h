#pragma once
// The visible windows that a top-level window owns (the full-screen overlay, a page's
// dialog on the runtime's thread), hidden with their owner and shown again with it.
// Windows' thread of the owner; the owned windows may belong to other threads, so they
// are shown and hidden without waiting for those threads.

#include <windows.h>

#include <vector>

class OwnedWindows {
 public:
  // Hides every visible window that hOwner owns, except tooltips (which only go), and
  // remembers them.
  void HideAll(HWND hOwner);
  // Shows again, without activating them, the windows HideAll hid that still exist.
  void ShowAll();

 private:
  std::vector<HWND> m_hidden;
};
