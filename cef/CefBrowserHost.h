#pragma once
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserSettings.h"
#include "cef/CefOtherHandlers.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"
#include "cef/CefWindowInfo.h"

class CefClient;

// The window side of a browser.
class CefBrowserHost : public virtual CefBase {
 public:
  // Hands the request to the runtime's UI thread and returns at once; the browser's
  // window is made there and the client's OnAfterCreated follows. False only when the
  // request cannot be taken (the runtime is not initialised).
  static bool CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                            const CefString& url, const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  virtual void CloseBrowser(bool force_close) = 0;
  virtual void SetFocus(bool focus) = 0;
  // The browser's own child window; it lives on the runtime's UI thread.
  virtual CefWindowHandle GetWindowHandle() = 0;
  virtual CefWindowHandle GetOpenerWindowHandle() = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  virtual void WasResized() = 0;
  virtual void WasHidden(bool hidden) = 0;
};
