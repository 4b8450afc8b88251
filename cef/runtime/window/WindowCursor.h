#pragma once
// The page's cursor on its window: as the pointer moves the page is asked, at PageCursor's
// pace and in the window's own world, and its answer is the cursor the window shows. Used
// by its window's procedure, on the window's thread.

#include <windows.h>

#include <nlohmann/json.hpp>

#include "cef/runtime/base/LifeToken.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageCursor.h"

class WindowCursor {
 public:
  // The window's timer for a question held back by the pace.
  static constexpr UINT_PTR kTimerId = 2;

  // Answers that come once windowLife has ended are dropped.
  WindowCursor(IsolatedWorld& world, const LifeToken& windowLife);

  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // The pointer moved to the window's point (x, y); the page is zoomed by pageScale.
  void OnMove(int x, int y, double pageScale);
  // kTimerId came.
  void OnTimer(double pageScale);
  // The window is being destroyed.
  void Stop();
  // What WM_SETCURSOR sets over the page (null: the page hides the pointer).
  HCURSOR Cursor() const { return m_hCursor; }

 private:
  void Ask(double pageScale);
  void OnAnswer(bool ok, const nlohmann::json& value);
  void Apply();

  IsolatedWorld& m_world;
  const LifeToken& m_windowLife;
  HWND m_hWnd = nullptr;
  PageCursor m_query;
  HCURSOR m_hCursor;
};
