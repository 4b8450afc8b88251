#pragma once
// What the runtime tells the client of a browser's rendering, and how a browser's view
// looks to its page where the client says so. Every call comes on the runtime's UI
// thread; without a render handler, or when GetScreenInfo answers false, a browser's page
// takes its window's own screen.
#include <vector>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefImeTypes.h"
#include "cef/CefRefPtr.h"

struct CefScreenInfo {
  // Window pixels to one of the page's CSS pixels at 100 % zoom (1.5 on a screen at 150 %).
  float device_scale_factor = 1;
};

class CefRenderHandler : public virtual CefBase {
 public:
  typedef std::vector<CefRect> RectList;

  // True with screen_info filled in; false: the browser window's own screen.
  virtual bool GetScreenInfo(CefRefPtr<CefBrowser> browser, CefScreenInfo& screen_info) {
    (void)browser, (void)screen_info;
    return false;
  }

  // After a composition another window's input method gives this browser
  // (CefBrowserHost::ImeSetComposition): where it stands in the browser's window pixels.
  // character_bounds holds one rectangle, the caret's at the composition's end, so that
  // the window that composes can put the input method's windows there.
  virtual void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                            const RectList& character_bounds) {
    (void)browser, (void)selected_range, (void)character_bounds;
  }
};
