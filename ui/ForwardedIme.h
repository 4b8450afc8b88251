#pragma once
// An input method on a window that keeps the keyboard focus for its browser's page (the
// login window, whose pane is not activated for the keys): the composition goes to the
// page (CefBrowserHost::ImeSetComposition and the rest) instead of the input method's own
// composition window, and the input method's windows are put at the page's caret once the
// page says where it is (UM_IME_CARET). The window's own input context, on its thread.

#include <windows.h>

#include "cef/CefBrowserHost.h"
#include "cef/CefRefPtr.h"

class ForwardedIme {
 public:
  // The input method's messages of hWnd while host's page takes its keys: true when
  // handled, with lRes the result.
  bool OnMessage(HWND hWnd, CefRefPtr<CefBrowserHost> host, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes);
  // hWnd lost the focus: a composition still open goes, in the input method and the page.
  void OnFocusLost(HWND hWnd, CefRefPtr<CefBrowserHost> host);
  // The page's caret at caret in hBrowser's pixels: the input method's windows go there.
  static void PlaceAt(HWND hWnd, HWND hBrowser, const RECT& caret);

 private:
  bool m_bComposing = false;
};
