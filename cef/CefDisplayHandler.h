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
