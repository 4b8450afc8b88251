#pragma once
// Closes a page's open pop-up widget as a browser does when its window loses the
// activation (the page's window loses the focus) or its top window moves: with the
// Escape key the widget would get from the player, sent once, and only while the page
// says a widget is open (a page with none never sees that key). Used by its window's
// procedure, on the window's thread.

#include <windows.h>

#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PopupWidget.h"

class PopupWidgetCloser {
 public:
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // Null: nothing more is sent.
  void SetChannel(PageChannel* channel) { m_pChannel = channel; }

  // The page's report: kind is open now (None: closed).
  void OnReported(PopupWidget::Kind kind);
  void OnFocusLost();
  // Often, on the window's timer: looks whether the top window moved.
  void OnTimer();

 private:
  RECT RootRect() const;
  void Close();

  HWND m_hWnd = nullptr;
  PageChannel* m_pChannel = nullptr;
  PopupWidget::Kind m_open = PopupWidget::Kind::None;
  RECT m_rootAtOpen = {0, 0, 0, 0};
};
