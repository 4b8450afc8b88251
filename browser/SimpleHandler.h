#pragma once
// The program's browser client: one global instance for the login browser, one per
// game window. The runtime calls every override on its UI thread; GetFirstBrowser is
// called on the windows' thread, so the browser list is guarded by the instance's lock.

#include <windows.h>

#include <atomic>
#include <list>
#include <mutex>

#include "browser/PopupOpener.h"
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefClient.h"
#include "cef/CefDisplayHandler.h"
#include "cef/CefFrame.h"
#include "cef/CefLifeSpanHandler.h"
#include "cef/CefLoadHandler.h"
#include "cef/CefRefPtr.h"
#include "cef/CefRenderHandler.h"
#include "cef/CefRequest.h"
#include "cef/CefRequestHandler.h"
#include "cef/CefString.h"

class SimpleHandler : public CefClient,
                      public CefDisplayHandler,
                      public CefLifeSpanHandler,
                      public CefLoadHandler,
                      public CefRenderHandler,
                      public CefRequestHandler {
 public:
  SimpleHandler();
  // Pop-ups go through the given opener instead of the shell (tests).
  explicit SimpleHandler(const PopupOpener& popupOpener);

  // CefClient: this object for display, life-span, load, render and request; its own
  // keys; the runtime's defaults for the rest.
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override;
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  CefRefPtr<CefRequestHandler> GetRequestHandler() override;
  // The keys the client handles before the page (reload, zoom).
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override;
  // The screen its pages are drawn for, and where a composition handed to the browser
  // stands (the login window composes for its page).
  CefRefPtr<CefRenderHandler> GetRenderHandler() override;

  // CefDisplayHandler
  void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) override;
  // The page's own full screen goes to the window (UM_PAGE_FULLSCREEN) when it has one;
  // otherwise the page's request is refused at once.
  void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) override;

  // CefLifeSpanHandler
  bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                     const CefString& target_url, const CefString& target_frame_name,
                     WindowOpenDisposition target_disposition, bool user_gesture,
                     const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                     CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                     bool* no_javascript_access) override;
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  bool DoClose(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler
  void OnLoadError(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                   ErrorCode errorCode, const CefString& errorText,
                   const CefString& failedUrl) override;

  // CefRenderHandler: the scale the window of this client's browsers is laid out at,
  // once the window has said (SetDeviceScaleFactor); else the browser window's own.
  bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) override;
  // CefRenderHandler: the caret is kept for the window that composes, which is told.
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                    const RectList& character_bounds) override;

  // CefRequestHandler
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request, bool is_redirect) override;

  // The oldest browser still open, or null. Any thread (the windows' thread in the program).
  CefRefPtr<CefBrowser> GetFirstBrowser();
  // The scale of the window this client's browsers are in (0: the browser window's own
  // screen's). Any thread; a browser already open hears of it with its host's
  // NotifyScreenInfoChanged.
  void SetDeviceScaleFactor(double scale) { m_deviceScale = scale; }
  // The window of this client's browsers has a full-screen mode that takes the page's own
  // (the game window); without one (the login window) a page's request is refused. Any thread.
  void SetFullscreenWindow(bool hasOne) { m_bFullscreenWindow = hasOne; }

  // The address of the newest refused pop-up that the player could still open (a web
  // address), once; empty when there is none. The embedding window hears of each with
  // UM_POPUP_REFUSED. Any thread.
  std::wstring TakeRefusedPopup();
  // The player clicked the notice of a refused pop-up: url goes to the system's browser
  // as a pop-up of the browser that was refused it, within that browser's limit
  // (PopupOpener::OpenAsked). Any thread.
  bool OpenRefusedPopup(const std::wstring& url);
  // The caret of the last composition handed to a browser of this client, in that
  // browser's window pixels, with the browser's window; false when there is none new. Any thread.
  bool TakeImeCaret(HWND* phBrowser, RECT* pCaret);

 private:
  // Only the last Release deletes the object; it drops the browsers still listed.
  ~SimpleHandler() override;

  std::list<CefRefPtr<CefBrowser>> m_browserList;  // creation order
  IMPLEMENT_REFCOUNTING(SimpleHandler);
  std::mutex m_listLock;  // held for the list's own steps only
  PopupOpener m_popupOpener;
  std::mutex m_refusedLock;
  std::wstring m_strRefusedPopup;  // under m_refusedLock
  int m_nRefusedBrowserId = 0;     // of the newest refusal offered, under m_refusedLock
  std::mutex m_caretLock;
  HWND m_hCaretBrowser = nullptr;  // under m_caretLock; null: nothing new
  RECT m_rcCaret{};
  std::atomic<double> m_deviceScale{0};
  std::atomic<bool> m_bFullscreenWindow{false};
};

// The login browser's client, made by static initialisation.
extern CefRefPtr<SimpleHandler> g_loginHandler;
// The login window, written once by start-up before its modal loop; target of UM_ENTER_GAME.
extern HWND g_hLoginWnd;
