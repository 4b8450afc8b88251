#pragma once
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefFrame.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"

// Page display events; called on the runtime's UI thread.
class CefDisplayHandler : public virtual CefBase {
 public:
  virtual void OnAddressChange(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                               const CefString& url) {
    (void)browser, (void)frame, (void)url;
  }
  // Once for each change of the main frame's title, with the text the page shows.
  virtual void OnTitleChange(CefRefPtr<CefBrowser> browser, const CefString& title) {
    (void)browser, (void)title;
  }
  // The page's content entered (true) or left (false) its full screen: the element fills
  // the browser's view on its own. The client makes the browser's window as large as it
  // wants the page to have, and answers with the host's NotifyFullscreenModeEntered, or
  // refuses with ExitFullscreen. Also when the page leaves full screen of itself or by
  // ExitFullscreen.
  virtual void OnFullscreenModeChange(CefRefPtr<CefBrowser> browser, bool fullscreen) {
    (void)browser, (void)fullscreen;
  }
  virtual bool OnTooltip(CefRefPtr<CefBrowser> browser, CefString& text) {
    (void)browser, (void)text;
    return false;
  }
  virtual void OnStatusMessage(CefRefPtr<CefBrowser> browser, const CefString& value) {
    (void)browser, (void)value;
  }
  virtual bool OnConsoleMessage(CefRefPtr<CefBrowser> browser, const CefString& message,
                                const CefString& source, int line) {
    (void)browser, (void)message, (void)source, (void)line;
    return false;
  }
};
