#pragma once
// One browser: the CEF objects the program holds (browser and host in one) and, on
// the UI thread, its window, its page session and its frames. Calls from other
// threads hand their work to the UI thread and return at once.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/runtime/BrowserWindow.h"
#include "cef/runtime/FrameImpl.h"

class PageSession;

class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  typedef std::function<bool(std::function<void()>)> Poster;

  BrowserImpl(int identifier, CefRefPtr<CefClient> client, bool isPopup, Poster post);
  ~BrowserImpl() override;

  // --- UI thread ---
  void SetWindow(std::unique_ptr<BrowserWindow> window);
  BrowserWindow* Window() const { return m_window.get(); }
  void SetSession(std::unique_ptr<PageSession> session);
  PageSession* Session() const { return m_session.get(); }
  CefRefPtr<FrameImpl> MainFrameImpl();
  // The frame the engine calls engineId (created on first sight), or null once closed.
  CefRefPtr<FrameImpl> FrameFor(const std::string& engineId, const std::string& sessionId);
  CefRefPtr<FrameImpl> FindFrame(const std::string& engineId);
  void ForgetFrame(const std::string& engineId);
  // The window is gone or the runtime shuts down: DoClose, then OnBeforeClose, once.
  void CloseNow();
  // Any thread: CloseNow, as a task of its own.
  void PostClose();
  bool IsClosed() const { return m_closed; }
  void SetOnClosed(std::function<void(BrowserImpl*)> onClosed) { m_onClosed = std::move(onClosed); }
  void SetLoading(bool loading) { m_loading = loading; }
  void SetHistory(bool canGoBack, bool canGoForward) {
    m_canGoBack = canGoBack;
    m_canGoForward = canGoForward;
  }
  CefRefPtr<CefClient> Client() const { return m_client; }

  // --- any thread ---
  void LoadUrlInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& url);
  void LoadStringInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& html, const std::wstring& url);
  void ExecuteInFrame(CefRefPtr<FrameImpl> frame, const std::wstring& code);

  // CefBrowser
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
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
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  size_t GetFrameCount() override;

  // CefBrowserHost
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  void SetFocus(bool focus) override;
  CefWindowHandle GetWindowHandle() override { return m_hwnd; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return m_client; }
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void SetAudioMuted(bool mute) override;
  bool IsAudioMuted() override { return m_audioMuted; }
  void SetZoomLevel(double zoomLevel) override;
  double GetZoomLevel() override { return m_zoomLevel; }
  void Zoom(cef_zoom_command_t command) override;

 private:
  void OnSession(std::function<void(PageSession*)> work);

  const int m_identifier;
  const CefRefPtr<CefClient> m_client;
  const bool m_isPopup;
  const Poster m_post;
  std::atomic<HWND> m_hwnd;
  std::atomic<bool> m_closed;
  std::atomic<bool> m_loading;
  std::atomic<bool> m_canGoBack;
  std::atomic<bool> m_canGoForward;
  std::atomic<bool> m_audioMuted;
  std::atomic<double> m_zoomLevel;
  std::unique_ptr<BrowserWindow> m_window;
  std::unique_ptr<PageSession> m_session;
  std::function<void(BrowserImpl*)> m_onClosed;
  int64_t m_nextFrameId;
  mutable std::mutex m_lock;  // guards the frames, read from any thread
  CefRefPtr<FrameImpl> m_mainFrame;
  std::map<std::string, CefRefPtr<FrameImpl>> m_frames;  // sub-frames by engine id

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};
