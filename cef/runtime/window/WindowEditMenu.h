#pragma once
// The edit menu as a native menu on its window: opened where the page was right-clicked,
// once the right button is up (a menu opened under a held button would take its release
// from the page), and its choice carried out in the page. Used by its window's procedure,
// on the window's thread.

#include <windows.h>

#include <functional>
#include <optional>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/PageRect.h"

class WindowEditMenu {
 public:
  using ToWindow = std::function<RECT(const PageRect&)>;
  using Run = std::function<void(EditMenu::Item)>;

  // toWindow places a point of the page in the window; run carries out a choice. Choices
  // made once windowLife has ended are dropped.
  WindowEditMenu(const LifeToken& windowLife, ToWindow toWindow, Run run);

  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // The page asked for the menu at target.
  void Show(const EditMenuTarget& target);
  // The right button went up over the window.
  void OnRightButtonUp();
  // The page is gone: a menu waiting for the button is not opened.
  void Forget() { m_pending.reset(); }

 private:
  void Open(const EditMenuTarget& target);

  const LifeToken& m_windowLife;
  ToWindow m_toWindow;
  Run m_run;
  HWND m_hWnd = nullptr;
  std::optional<EditMenuTarget> m_pending;
};
