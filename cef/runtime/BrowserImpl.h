#pragma once
// One browser: the CEF objects the program holds (browser and host in one) and, on
// the UI thread, its window, its page session and its frames. Calls from other
// threads hand their work to the UI thread and return at once.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/runtime/page/FrameCommands.h"
#include "cef/runtime/page/FrameTree.h"
#include "cef/runtime/page/PageBrowser.h"
#include "cef/runtime/window/BrowserWindow.h"

// A forward declaration is enough here because the destructor is defined where the full type is
// known.
class PageSession;

class BrowserImpl : public CefBrowser, public CefBrowserHost, public PageBrowser, public FrameCommands {
 public:
  // Queues work for the UI thread; false means the work was not taken and will not run.
  typedef std::function<bool(std::function<void()>)> Poster;

  BrowserImpl(int identifier, CefRefPtr<CefClient> client, bool isPopup, Poster post);
  ~BrowserImpl() override;

  // --- UI thread ---
  void SetWindow(std::unique_ptr<BrowserWindow> window);
  void SetSession(std::unique_ptr<PageSession> session);
  // Null until SetSession. The browser keeps ownership.
  PageSession* Session() const { return m_session.get(); }
  CefRefPtr<FrameImpl> MainFrameImpl() { return m_frames.Main(); }
  // The window is gone or the runtime shuts down: DoClose, then OnBeforeClose, once.
  void CloseNow();
  // CloseNow calls this as its last step, so it must be set before the browser closes.
  void SetOnClosed(std::function<void(BrowserImpl*)> onClosed) { m_onClosed = std::move(onClosed); }

  // PageBrowser (UI thread; PostClose and IsClosed from any thread)
  CefBrowser* AsBrowser() override { return this; }
  CefRefPtr<CefClient> Client() const override { return m_client; }
  // Null before SetWindow and again once CloseNow has let the window go.
  BrowserWindow* Window() const override { return m_window.get(); }
  FrameTree& Frames() override { return m_frames; }
  // Turns true at the start of CloseNow, before the client's handlers are called, and stays true.
  bool IsClosed() const override { return m_closed; }
  void SetLoading(bool loading) override { m_loading = loading; }
  // Two separate stores: a reader on another thread may for a moment see one new and one old
  // value.
  void SetHistory(bool canGoBack, bool canGoForward) override {
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
  }
  void PostClose() override;

  // FrameCommands (any thread)
  void LoadUrlInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& url) override;
  void LoadStringInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url) override;
  void ExecuteInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& code) override;

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  // The state last given to SetHistory, and false before that.
  bool CanGoBack() override { return m_canGoBack; }
  void GoBack() override;
  bool CanGoForward() override { return m_canGoForward; }
  void GoForward() override;
  bool IsLoading() override { return m_loading; }
  void Reload() override;
  void ReloadIgnoreCache() override;
  void StopLoad() override;
  int GetIdentifier() override { return m_identifier; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return m_isPopup; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  // Focus is not tracked by frame; the main frame stands in for whichever has it.
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  size_t GetFrameCount() override;

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool focus) override;
  void SendFocusEvent(bool setFocus) override;
  void ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>& underlines,
                         const CefRange& replacement_range, const CefRange& selection_range) override;
  void ImeCommitText(const CefString& text, const CefRange& replacement_range, int relative_cursor_pos) override;
  void ImeFinishComposingText(bool keep_selection) override;
  void ImeCancelComposition() override;
  CefWindowHandle GetWindowHandle() override { return m_hwnd; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return m_client; }
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void NotifyScreenInfoChanged() override;
  void ExitFullscreen(bool will_cause_resize) override;
  void NotifyFullscreenModeEntered() override;
  void SetAudioMuted(bool mute) override;
  bool IsAudioMuted() override { return m_audioMuted; }
  void SetZoomLevel(double zoomLevel) override;
  double GetZoomLevel() override { return m_zoomLevel; }
  void Zoom(cef_zoom_command_t command) override;

 private:
  void OnSession(std::function<void(PageSession*)> work);
  // The window goes, and the browser with it (the page is not asked).
  void CloseWindowNow();

  const int m_identifier;
  const CefRefPtr<CefClient> m_client;
  const bool m_isPopup;
  const Poster m_post;
  std::atomic<HWND> m_hwnd;
  std::atomic<bool> m_closed;
  // UI thread: CloseBrowser(false) asked the page; once the browser is closed its
  // top-level window (kept here, as the browser's own window goes first) is sent WM_CLOSE.
  bool m_closeAsked = false;
  HWND m_hCloseRoot = nullptr;
  std::atomic<bool> m_loading;
  std::atomic<bool> m_canGoBack;
  std::atomic<bool> m_canGoForward;
  std::atomic<bool> m_audioMuted;
  std::atomic<double> m_zoomLevel;
  std::unique_ptr<BrowserWindow> m_window;
  // Stays set after closing, so a test for null does not replace the test of m_closed.
  std::unique_ptr<PageSession> m_session;
  std::function<void(BrowserImpl*)> m_onClosed;
  // Declared last, so it is built after the other fields and destroyed before them; its
  // constructor is given this.
  FrameTree m_frames;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};
