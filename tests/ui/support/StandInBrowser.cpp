/*
 * Plays the runtime's browser for the window tests without loading a page. Most calls on its host
 * and main frame either leave a record or flag for the test to read or do nothing. The browser
 * holds counted references to both, while they point back with plain pointers, so these links form
 * no cycle. CloseBrowser reaches furthest: it runs the client's callbacks, drops the client and
 * may post WM_CLOSE to the top-level window.
 */
#include "tests/ui/support/StandInBrowser.h"

#include "cef/CefClient.h"
#include "cef/CefLifeSpanHandler.h"
#include "tests/ui/support/UiTestSupport.h"

#include <string>

class StandInBrowser::Host : public CefBrowserHost {
 public:
  Host(StandInBrowser* pBrowser, HWND hWindow) : m_pBrowser(pBrowser), m_hWindow(hWindow) {}
  CefRefPtr<CefBrowser> GetBrowser() override { return m_pBrowser; }
  // As the runtime does for a client's browser: the page is asked (and lets go unless the
  // test keeps it), the client hears the close, and the top-level window is closed again.
  void CloseBrowser(bool force) override {
    // Recorded before the early return, so a close that the page refuses is listed too.
    m_pBrowser->m_closeAsks.push_back(force ? L"force" : L"ask");
    CefRefPtr<CefClient> client = m_pBrowser->m_client;
    // Without a client the call is only recorded. A forced close goes on even when the page would
    // stay.
    if (!client || (!force && !m_pBrowser->m_bLetsGo)) return;
    // Keeps the browser alive through the callbacks, as the client may drop its own reference in
    // OnBeforeClose and m_pBrowser is still used afterwards.
    CefRefPtr<CefBrowser> browser(m_pBrowser);
    bool clientCloses = false;
    RunAsRuntime([&] {
      CefRefPtr<CefLifeSpanHandler> lifeSpan = client->GetLifeSpanHandler();
      clientCloses = lifeSpan && lifeSpan->DoClose(browser);
      if (lifeSpan) lifeSpan->OnBeforeClose(browser);
    });
    // A further CloseBrowser, for instance while the window handles WM_CLOSE, is then only
    // recorded, and the callbacks don't run twice.
    m_pBrowser->m_client = nullptr;
    // DoClose returning true means the client sees to the window itself. Posted, not sent, so the
    // window handles it after this call has returned.
    if (!clientCloses) ::PostMessageW(GetAncestor(m_hWindow, GA_ROOT), WM_CLOSE, 0, 0);
  }
  // The stand-in window is the test's own: the focus goes there at once.
  void SetFocus(bool focus) override {
    if (focus) ::SetFocus(m_hWindow);
  }
  void SendFocusEvent(bool setFocus) override { m_pBrowser->m_bForwardedFocus = setFocus; }
  void ImeSetComposition(const CefString& text, const std::vector<CefCompositionUnderline>&, const CefRange&,
                         const CefRange& selection) override {
    // The text "ni" with the selection ending at 2 is recorded as "set ni@2".
    m_pBrowser->m_compositions.push_back(L"set " + text.ToWString() + L"@" + std::to_wstring(selection.to));
  }
  void ImeCommitText(const CefString& text, const CefRange&, int) override {
    m_pBrowser->m_compositions.push_back(L"commit " + text.ToWString());
  }
  void ImeFinishComposingText(bool) override { m_pBrowser->m_compositions.push_back(L"finish"); }
  void ImeCancelComposition() override { m_pBrowser->m_compositions.push_back(L"cancel"); }
  CefWindowHandle GetWindowHandle() override { return m_hWindow; }
  CefWindowHandle GetOpenerWindowHandle() override { return nullptr; }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  void WasResized() override {}
  void WasHidden(bool) override {}
  void NotifyScreenInfoChanged() override {}
  void ExitFullscreen(bool) override { m_pBrowser->m_fullscreenCalls.push_back(L"exit"); }
  void NotifyFullscreenModeEntered() override { m_pBrowser->m_fullscreenCalls.push_back(L"entered"); }
  void SetAudioMuted(bool mute) override { m_pBrowser->m_bMuted = mute; }
  bool IsAudioMuted() override { return m_pBrowser->m_bMuted; }
  void SetZoomLevel(double level) override { m_zoomLevel = level; }
  double GetZoomLevel() override { return m_zoomLevel; }
  void Zoom(cef_zoom_command_t) override {}

 private:
  double m_zoomLevel = 0;
  StandInBrowser* m_pBrowser;  // the browser holds the host, not the other way round
  HWND m_hWindow;
  IMPLEMENT_REFCOUNTING(Host);
};

class StandInBrowser::Frame : public CefFrame {
 public:
  explicit Frame(StandInBrowser* pBrowser) : m_pBrowser(pBrowser) {}
  bool IsValid() override { return true; }
  void LoadURL(const CefString& url) override { m_urls.push_back(url.ToWString()); }
  void LoadString(const CefString&, const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64_t GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  // The last address given to LoadURL counts as the current one at once; before the first it is
  // empty.
  CefString GetURL() override { return m_urls.empty() ? CefString() : CefString(m_urls.back()); }
  CefRefPtr<CefBrowser> GetBrowser() override { return m_pBrowser; }

  std::vector<std::wstring> m_urls;

 private:
  StandInBrowser* m_pBrowser;
  IMPLEMENT_REFCOUNTING(Frame);
};

// Host and Frame only store the plain pointer here. A counted reference taken and dropped during
// construction, when nobody holds the browser yet, would delete it.
StandInBrowser::StandInBrowser(HWND hWindow)
    : m_hWindow(hWindow), m_host(new Host(this, hWindow)), m_frame(new Frame(this)) {}

// Defined here because releasing m_host and m_frame needs the complete Host and Frame types.
StandInBrowser::~StandInBrowser() {}

const std::vector<std::wstring>& StandInBrowser::LoadedUrls() const { return m_frame->m_urls; }

CefRefPtr<CefBrowserHost> StandInBrowser::GetHost() { return m_host; }
CefRefPtr<CefFrame> StandInBrowser::GetMainFrame() { return m_frame; }
CefRefPtr<CefFrame> StandInBrowser::GetFocusedFrame() { return m_frame; }

HWND CreateBrowserStandIn(HWND hParent, int x, int y, int width, int height) {
  return CreateWindowExW(0, L"STATIC", L"browser", WS_CHILD | WS_VISIBLE, x, y, width, height,
                         hParent, nullptr, GetModuleHandleW(nullptr), nullptr);
}
