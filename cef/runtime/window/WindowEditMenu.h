#pragma once
// The edit menu as a native menu on its window: opened only for the player's own
// right-click in the window (RightClickGate), where its release was and once the button
// is up (a menu opened under a held button would take its release from the page), and
// its choice carried out in the page. Used by its window's procedure, on the window's
// thread.

#include <windows.h>

#include <functional>
#include <optional>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/EditMenu.h"
#include "cef/runtime/window/RightClickGate.h"

class WindowEditMenu {
 public:
  using Run = std::function<void(EditMenu::Item)>;

  // run carries out a choice. Choices made once windowLife has ended are dropped.
  WindowEditMenu(const LifeToken& windowLife, Run run);

  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // The page asked for the menu for target; its own idea of the place is not used.
  void Show(const EditMenuTarget& target);
  // The right button went down, and up at (x, y) in the window's client pixels.
  void OnRightButtonDown();
  void OnRightButtonUp(int x, int y);
  // The page is gone: a menu waiting for the button is not opened.
  void Forget();

 private:
  void Open(const EditMenuTarget& target, RightClickGate::Point at);

  const LifeToken& m_windowLife;
  Run m_run;
  RightClickGate m_gate;
  HWND m_hWnd = nullptr;
  std::optional<EditMenuTarget> m_pending;
};
