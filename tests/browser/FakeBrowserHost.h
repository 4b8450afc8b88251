/*
 * Hands code under test the window given to the constructor and ignores most other calls. Mute
 * state and zoom level are kept, so what a setter stored can be read back through its getter; Zoom
 * does not touch the level, so only SetZoomLevel moves it. GetBrowser and GetClient give null, so
 * this host cannot lead a caller to either.
 */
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
  void SendFocusEvent(bool) override {}
  void ImeSetComposition(const CefString&, const std::vector<CefCompositionUnderline>&, const CefRange&,
                         const CefRange&) override {}
  void ImeCommitText(const CefString&, const CefRange&, int) override {}
  void ImeFinishComposingText(bool) override {}
  void ImeCancelComposition() override {}
  CefWindowHandle GetWindowHandle() override { return m_hWnd; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void NotifyScreenInfoChanged() override {}
  void ExitFullscreen(bool) override {}
  void NotifyFullscreenModeEntered() override {}
  void SetAudioMuted(bool mute) override { m_bMuted = mute; }
  bool IsAudioMuted() override { return m_bMuted; }
  void SetZoomLevel(double level) override { m_zoomLevel = level; }
  double GetZoomLevel() override { return m_zoomLevel; }
  void Zoom(cef_zoom_command_t) override {}

 private:
  bool m_bMuted = false;
  double m_zoomLevel = 0;
  // Borrowed: the host neither creates nor destroys this window, so the test must keep it alive
  // while the handle is in use.
  HWND m_hWnd;
  IMPLEMENT_REFCOUNTING(FakeBrowserHost);
};
