#pragma once
// What a page needs of the browser it shows in: the browser as the client's callbacks
// get it, its client, window and frames, and the state the page reports. UI thread.

#include "cef/CefBrowser.h"
#include "cef/CefClient.h"
#include "cef/runtime/page/FrameTree.h"
#include "cef/runtime/window/BrowserWindow.h"

class PageBrowser {
 public:
  virtual ~PageBrowser() {}
  virtual CefBrowser* AsBrowser() = 0;
  virtual CefRefPtr<CefClient> Client() const = 0;
  // Null when the browser has no window (any more).
  virtual BrowserWindow* Window() const = 0;
  virtual FrameTree& Frames() = 0;
  virtual bool IsClosed() const = 0;
  virtual void SetLoading(bool loading) = 0;
  virtual void SetHistory(bool canGoBack, bool canGoForward) = 0;
  // The browser closes as a task of its own, after the current one.
  virtual void PostClose() = 0;
};
