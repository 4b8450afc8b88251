#include "browser/SimpleHandler.h"

#include <string>
#include <utility>

#include "browser/CustomMessages.h"
#include "browser/ErrorPage.h"
#include "browser/GameAddress.h"
#include "browser/GameKeys.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefErrorCode.h"
#include "cef/CefRuntime.h"
#include "cef/ThreadCheck.h"
#include "diagnostics/AddressRedactor.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/GuardedCall.h"

CefRefPtr<SimpleHandler> g_loginHandler(new SimpleHandler);
HWND g_hLoginWnd = nullptr;

SimpleHandler::SimpleHandler() {}

SimpleHandler::SimpleHandler(const PopupOpener& popupOpener) : m_popupOpener(popupOpener) {}

// The last reference is gone, so no other thread can reach the list any more.
SimpleHandler::~SimpleHandler() {}

// Runtime's UI thread.
CefRefPtr<CefDisplayHandler> SimpleHandler::GetDisplayHandler() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::GetDisplayHandler");
  return this;
}

// Runtime's UI thread.
CefRefPtr<CefLifeSpanHandler> SimpleHandler::GetLifeSpanHandler() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::GetLifeSpanHandler");
  return this;
}

// Runtime's UI thread.
CefRefPtr<CefLoadHandler> SimpleHandler::GetLoadHandler() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::GetLoadHandler");
  return this;
}

// Runtime's UI thread.
CefRefPtr<CefRequestHandler> SimpleHandler::GetRequestHandler() {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::GetRequestHandler");
  return this;
}

CefRefPtr<CefKeyboardHandler> SimpleHandler::GetKeyboardHandler() { return new GameKeys; }

CefRefPtr<CefRenderHandler> SimpleHandler::GetRenderHandler() { return this; }

// Runtime's UI thread.
bool SimpleHandler::GetScreenInfo(CefRefPtr<CefBrowser>, CefScreenInfo& screen_info) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::GetScreenInfo");
  const double scale = m_deviceScale;
  if (!(scale > 0)) return false;
  screen_info.device_scale_factor = static_cast<float>(scale);
  return true;
}

// Runtime's UI thread. The window that composed is the first owner of the browser's
// top-level window (the login window, for the login browser in its pane).
void SimpleHandler::OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                                 const RectList& character_bounds) {
  (void)selected_range;
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnImeCompositionRangeChanged");
  RunGuarded(L"SimpleHandler::OnImeCompositionRangeChanged", [&] {
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    const HWND hBrowser = host ? host->GetWindowHandle() : nullptr;
    if (!hBrowser || character_bounds.empty()) return;
    const CefRect& caret = character_bounds.back();
    bool bAlreadyTold = false;
    {
      std::lock_guard<std::mutex> lock(m_caretLock);
      bAlreadyTold = m_hCaretBrowser != nullptr;
      m_hCaretBrowser = hBrowser;
      m_rcCaret = RECT{caret.x, caret.y, caret.x + caret.width, caret.y + caret.height};
    }
    // The first owner of the browser's top-level window, up the chain of owners.
    HWND hComposer = GetAncestor(hBrowser, GA_ROOT);
    while (HWND hOwner = hComposer ? GetWindow(hComposer, GW_OWNER) : nullptr) hComposer = hOwner;
    if (!bAlreadyTold) PostMessageW(hComposer, UM_IME_CARET, 0, 0);
  });
}

bool SimpleHandler::TakeImeCaret(HWND* phBrowser, RECT* pCaret) {
  std::lock_guard<std::mutex> lock(m_caretLock);
  if (!m_hCaretBrowser) return false;
  *phBrowser = m_hCaretBrowser;
  *pCaret = m_rcCaret;
  m_hCaretBrowser = nullptr;
  return true;
}

// Runtime's UI thread, which owns the browser's window; the skinned captions stay as they are.
void SimpleHandler::OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnTitleChange");
  RunGuarded(L"SimpleHandler::OnTitleChange", [&] {
    if (!browser) return;
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    if (!host) return;
    SetWindowTextW(host->GetWindowHandle(), title.c_str());
  });
}

void SimpleHandler::OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnFullscreenModeChange");
  RunGuarded(L"SimpleHandler::OnFullscreenModeChange", [&] {
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    if (!host) return;
    if (!m_bFullscreenWindow) {
      if (fullscreen) host->ExitFullscreen(false);
      return;
    }
    if (const HWND hRoot = GetAncestor(host->GetWindowHandle(), GA_ROOT))
      PostMessageW(hRoot, UM_PAGE_FULLSCREEN, fullscreen ? 1 : 0, 0);
  });
}

// Runtime's UI thread. Cancelled in every case: no pop-up browser is ever made, and
// the out-arguments stay as the runtime passed them. Only a pop-up the user asked for,
// within the browser's limit, reaches the system's browser (PopupOpener).
bool SimpleHandler::OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                  const CefString& target_url, const CefString& target_frame_name,
                                  WindowOpenDisposition target_disposition, bool user_gesture,
                                  const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                                  CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                                  bool* no_javascript_access) {
  (void)frame, (void)target_frame_name, (void)target_disposition;
  (void)popupFeatures, (void)windowInfo, (void)client, (void)settings;
  (void)no_javascript_access;
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnBeforePopup");
  RunGuarded(L"SimpleHandler::OnBeforePopup", [&] {
    const std::wstring url = target_url.ToWString();
    if (m_popupOpener.Open(browser ? browser->GetIdentifier() : 0, url, user_gesture)) return;
    // The player may still want it: the window that shows the page offers it on a notice.
    if (!PopupOpener::IsWebAddress(url) || !browser) return;
    CefRefPtr<CefBrowserHost> host = browser->GetHost();
    const HWND hEmbedder = host ? GetParent(host->GetWindowHandle()) : nullptr;
    if (!hEmbedder) return;
    bool bAlreadyTold = false;
    {
      std::lock_guard<std::mutex> lock(m_refusedLock);
      bAlreadyTold = !m_strRefusedPopup.empty();
      m_strRefusedPopup = url;
      m_nRefusedBrowserId = browser->GetIdentifier();
    }
    // A page that opens hundreds at once costs the window one message: the newest waits.
    if (!bAlreadyTold) PostMessageW(hEmbedder, UM_POPUP_REFUSED, 0, 0);
  });
  return true;
}

// Runtime's UI thread.
void SimpleHandler::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnAfterCreated");
  if (!browser) return;
  RunGuarded(L"SimpleHandler::OnAfterCreated", [&] {
    // The entry is made outside the lock; under it the list only links it in.
    std::list<CefRefPtr<CefBrowser>> entry;
    entry.push_back(std::move(browser));
    std::lock_guard<std::mutex> lock(m_listLock);
    m_browserList.splice(m_browserList.end(), entry);
  });
}

// Runtime's UI thread. False: the runtime closes the browser's window as usual.
bool SimpleHandler::DoClose(CefRefPtr<CefBrowser> browser) {
  (void)browser;
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::DoClose");
  return false;
}

// Runtime's UI thread. An empty list asks for nothing: the program's start-up, not the
// last browser, decides when the runtime stops.
void SimpleHandler::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnBeforeClose");
  if (!browser) return;
  RunGuarded(L"SimpleHandler::OnBeforeClose", [&] {
    // IsSame only compares identities, so it may run under the lock; the removed entry's
    // reference is dropped after it, in case that ends the browser.
    std::list<CefRefPtr<CefBrowser>> removed;
    {
      std::lock_guard<std::mutex> lock(m_listLock);
      for (auto it = m_browserList.begin(); it != m_browserList.end(); ++it) {
        if ((*it)->IsSame(browser)) {
          removed.splice(removed.end(), m_browserList, it);
          break;
        }
      }
    }
    m_popupOpener.Forget(browser->GetIdentifier());
  });
}

// Runtime's UI thread, in the runtime's loading steps; the navigation always goes on.
bool SimpleHandler::OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                   CefRefPtr<CefRequest> request, bool is_redirect) {
  (void)browser, (void)frame, (void)is_redirect;
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnBeforeBrowse");
  RunGuarded(L"SimpleHandler::OnBeforeBrowse", [&] {
    if (!request) return;
    const std::wstring url = request->GetURL().ToWString();
    if (!IsGameAddress(url)) return;
    // Blocks until the login window's thread has handled it; no lock is held here. The
    // text stays valid for the whole send. With no login window the send just fails.
    SendMessageW(g_hLoginWnd, UM_ENTER_GAME, 0, reinterpret_cast<LPARAM>(url.c_str()));
  });
  return false;
}

// Runtime's UI thread. A cancelled load leaves the frame as the runtime left it.
void SimpleHandler::OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                                ErrorCode errorCode, const CefString& errorText,
                                const CefString& failedUrl) {
  (void)browser;
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "SimpleHandler::OnLoadError");
  if (errorCode == ERR_ABORTED) return;
  RunGuarded(L"SimpleHandler::OnLoadError", [&] {
    // For the support log: the address without its query (tickets travel there).
    DebugOutput::Write((L"Varnholt: load error " + std::to_wstring(static_cast<int>(errorCode)) +
                        L" " + errorText.ToWString() + L": " +
                        AddressRedactor::RedactAddress(failedUrl.ToWString()) + L"\n")
                           .c_str());
    if (!frame) return;
    frame->LoadString(BuildErrorPage(failedUrl.ToWString(), errorText.ToWString(),
                                     static_cast<int>(errorCode)),
                      failedUrl);
  });
}

std::wstring SimpleHandler::TakeRefusedPopup() {
  std::lock_guard<std::mutex> lock(m_refusedLock);
  std::wstring url;
  url.swap(m_strRefusedPopup);
  return url;
}

bool SimpleHandler::OpenRefusedPopup(const std::wstring& url) {
  int browserId = 0;
  {
    std::lock_guard<std::mutex> lock(m_refusedLock);
    browserId = m_nRefusedBrowserId;
  }
  return m_popupOpener.OpenAsked(browserId, url);
}

// Any thread; the program calls it on the windows' thread.
CefRefPtr<CefBrowser> SimpleHandler::GetFirstBrowser() {
  std::lock_guard<std::mutex> lock(m_listLock);
  if (m_browserList.empty()) return nullptr;
  return m_browserList.front();
}
