#pragma once
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserSettings.h"
#include "cef/CefFrame.h"
#include "cef/CefPopupFeatures.h"
#include "cef/CefRefPtr.h"
#include "cef/CefString.h"
#include "cef/CefWindowInfo.h"

class CefClient;

// Browser life-span events; called on the runtime's UI thread.
class CefLifeSpanHandler : public virtual CefBase {
 public:
  // A page asks for a new window. True cancels it; false gives the pop-up a top-level
  // browser window of its own, made from the out-arguments.
  virtual bool OnBeforePopup(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                             const CefString& target_url, const CefString& target_frame_name,
                             WindowOpenDisposition target_disposition, bool user_gesture,
                             const CefPopupFeatures& popupFeatures, CefWindowInfo& windowInfo,
                             CefRefPtr<CefClient>& client, CefBrowserSettings& settings,
                             bool* no_javascript_access) {
    (void)browser, (void)frame, (void)target_url, (void)target_frame_name;
    (void)target_disposition, (void)user_gesture, (void)popupFeatures, (void)windowInfo;
    (void)client, (void)settings, (void)no_javascript_access;
    return false;
  }
  virtual void OnAfterCreated(CefRefPtr<CefBrowser> browser) { (void)browser; }
  // False lets the runtime go on closing the browser's window.
  virtual bool DoClose(CefRefPtr<CefBrowser> browser) {
    (void)browser;
    return false;
  }
  virtual void OnBeforeClose(CefRefPtr<CefBrowser> browser) { (void)browser; }
};
