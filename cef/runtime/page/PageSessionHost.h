#pragma once
// What a page session needs of the runtime around it.

#include <functional>
#include <string>

#include "cef/CefBrowserSettings.h"
#include "cef/CefClient.h"
#include "cef/CefWindowInfo.h"

class PageSession;

class PageSessionHost {
 public:
  virtual ~PageSessionHost() {}
  // Events of sessionId (a page's own, or one of its cross-site frames') go to owner.
  virtual void RegisterSession(const std::string& sessionId, PageSession* owner) = 0;
  virtual void UnregisterSession(const std::string& sessionId) = 0;
  // task runs on the UI thread after delayMs, unless the runtime has stopped by then.
  virtual void PostDelayed(std::function<void()> task, unsigned delayMs) = 0;
  // callback is a client's callback that may block in SendMessageW for another thread,
  // which may meanwhile ask the runtime for something (a browser): what is asked runs
  // inside the wait instead of after it.
  virtual void CallOpenToTasks(const std::function<void()>& callback) { callback(); }
  // A pop-up the client let through: a top-level browser of its own.
  virtual void CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                                  const std::wstring& url, const CefBrowserSettings& settings) = 0;
};
