#pragma once
// A browser host whose window is a window of the test's own.

#include <windows.h>

#include "cef/CefBase.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"

class FakeBrowserHost : public CefBrowserHost {
 public:
  explicit FakeBrowserHost(HWND hWnd) : m_hWnd(hWnd) {}

  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  void CloseBrowser(bool) override {}
  void SetFocus(bool) override {}
  CefWindowHandle GetWindowHandle() override { return m_hWnd; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  void WasResized() override {}
  void WasHidden(bool) override {}

 private:
  HWND m_hWnd;
  IMPLEMENT_REFCOUNTING(FakeBrowserHost);
};
