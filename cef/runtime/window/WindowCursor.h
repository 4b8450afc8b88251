#pragma once
// The page's cursor on its window. The page's observer reports the computed cursor under
// the pointer whenever it changes (in any frame, as the page's own handlers leave it);
// the window shows its first image that can be had and that the engine's limits allow
// where the pointer is, else its keyword's system cursor. Used by its window's procedure,
// on the window's thread.

#include <windows.h>

#include <string>

#include "cef/runtime/window/CursorImages.h"
#include "cef/runtime/window/IsolatedWorld.h"
#include "cef/runtime/window/PageCursor.h"
#include "cef/runtime/window/PagePointer.h"

class WindowCursor {
 public:
  explicit WindowCursor(IsolatedWorld& world);

  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // Null: the page is gone, nothing more is loaded.
  void SetChannel(PageChannel* channel) { m_images.SetChannel(channel); }
  // The page's computed cursor under the pointer changed.
  void OnPageCursor(const PagePointer& pointer);
  // The pointer moved to the window's point (x, y): a large image may fit here or not.
  void OnMove(int x, int y);
  // What WM_SETCURSOR sets over the page (null: the page hides the pointer).
  HCURSOR Cursor() const { return m_hCursor; }

 private:
  void Choose();
  double Scale() const;

  HWND m_hWnd = nullptr;
  CursorImages m_images;
  PageCursor::Value m_value;
  CursorImages::Source m_source;
  POINT m_pointer = {0, 0};
  HCURSOR m_hCursor;
};
