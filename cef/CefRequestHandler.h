#pragma once
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefFrame.h"
#include "cef/CefRefPtr.h"
#include "cef/CefRequest.h"

// Request events; called on the runtime's UI thread.
class CefRequestHandler : public virtual CefBase {
 public:
  // Before the request of every navigation of every frame is sent (each redirect hop
  // with is_redirect true). True cancels the navigation; it may block.
  virtual bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                              CefRefPtr<CefRequest> request, bool is_redirect) {
    (void)browser, (void)frame, (void)request, (void)is_redirect;
    return false;
  }
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) { (void)browser; }
};
