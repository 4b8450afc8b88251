#pragma once
// A browser that the runtime never made: its window is a plain child window of the
// test's, and its main frame records the addresses it is sent to. Handed to a client's
// OnAfterCreated, it stands where the runtime's browser would.

#include <windows.h>

#include <string>
#include <vector>

#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefFrame.h"
#include "cef/CefRefPtr.h"

class StandInBrowser : public CefBrowser {
 public:
  // hWindow: the browser's window, or null for a browser without one yet.
  explicit StandInBrowser(HWND hWindow);

  // The addresses LoadURL was given, oldest first.
  const std::vector<std::wstring>& LoadedUrls() const;
  HWND Window() const { return m_hWindow; }
  // What the host was last told of the sound.
  bool Muted() const { return m_bMuted; }
  // What the host was last told by SendFocusEvent.
  bool ForwardedFocus() const { return m_bForwardedFocus; }
  // What the host was given of another window's composition: "set TEXT@CURSOR",
  // "commit TEXT", "finish", "cancel", oldest first.
  std::vector<std::wstring>& Compositions() { return m_compositions; }
  // What the host was told of the page's full screen: "exit" (ExitFullscreen), "entered"
  // (NotifyFullscreenModeEntered), oldest first.
  std::vector<std::wstring>& FullscreenCalls() { return m_fullscreenCalls; }
  // The client whose browser this is: CloseBrowser then closes as the runtime would (the
  // client's DoClose and OnBeforeClose, then WM_CLOSE to the top-level window).
  void SetClient(CefRefPtr<CefClient> client) { m_client = client; }
  // false: the page keeps itself when asked before closing (the player chose to stay).
  void SetLetsGo(bool letsGo) { m_bLetsGo = letsGo; }
  // Each CloseBrowser: "ask" or "force", oldest first.
  const std::vector<std::wstring>& CloseAsks() const { return m_closeAsks; }

  CefRefPtr<CefBrowserHost> GetHost() override;
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  size_t GetFrameCount() override { return 1; }

 private:
  ~StandInBrowser() override;
  class Host;
  class Frame;

  HWND m_hWindow;
  bool m_bMuted = false;
  bool m_bForwardedFocus = false;
  std::vector<std::wstring> m_compositions;
  std::vector<std::wstring> m_fullscreenCalls;
  std::vector<std::wstring> m_closeAsks;
  CefRefPtr<CefClient> m_client;
  bool m_bLetsGo = true;
  CefRefPtr<Host> m_host;
  CefRefPtr<Frame> m_frame;
  IMPLEMENT_REFCOUNTING(StandInBrowser);
};

// A plain child window of hParent at the given place, standing for a browser's window.
HWND CreateBrowserStandIn(HWND hParent, int x, int y, int width, int height);
