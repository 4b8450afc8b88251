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
  // which may meanwhile call the interface: create a browser, or load, reload or close
  // through a browser or a frame. While callback waits in such a send, the work that
  // calls from other threads have asked for runs inside the wait, in the order asked,
  // instead of after it. Nothing else does: engine events (this very session's included)
  // and replies, timers, and work asked on the UI thread itself wait until callback has
  // returned (or until callback itself runs a message loop, where every task runs).
  virtual void CallOpenToAsked(const std::function<void()>& callback) { callback(); }
  // The engine's own pixels per CSS pixel (its start switch): its frames come at most
  // this fine.
  virtual double EngineScale() const { return 1.0; }
  // The folder (a Windows path) the engine saves downloads into, each under its id;
  // empty while no engine runs.
  virtual std::wstring DownloadFolder() const { return std::wstring(); }
  // A file's path as the engine reads it (its Unix path under Wine); empty when it has none.
  virtual std::wstring EnginePath(const std::wstring& windowsPath) const { return windowsPath; }
  // session has let go of its target (a renderer that crashed before its first document):
  // it gets a new one, as at the engine's start.
  virtual void GiveNewTarget(PageSession* session) { (void)session; }
  // A page session was put away by the client or brought back (PageSession::IsPutAway).
  virtual void OnPutAwayChanged() {}
  // A pop-up the client let through: a top-level browser of its own.
  virtual void CreatePopupBrowser(const CefWindowInfo& info, CefRefPtr<CefClient> client,
                                  const std::wstring& url, const CefBrowserSettings& settings) = 0;
};
