#pragma once
// How a browser's view looks to its page where the client says so. The runtime asks on
// its UI thread; without a render handler, or when it answers false, a browser's page
// takes its window's own screen.
#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefRefPtr.h"

struct CefScreenInfo {
  // Window pixels to one of the page's CSS pixels at 100 % zoom (1.5 on a screen at 150 %).
  float device_scale_factor = 1;
};

class CefRenderHandler : public virtual CefBase {
 public:
  // True with screen_info filled in; false: the browser window's own screen.
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) {
    (void)browser, (void)screen_info;
    return false;
  }
};
