#pragma once
// What the runtime tells the client of a browser's rendering. Every call comes on the
// runtime's UI thread.
#include <vector>

#include "cef/CefBase.h"
#include "cef/CefBrowser.h"
#include "cef/CefImeTypes.h"
#include "cef/CefRefPtr.h"

class CefRenderHandler : public virtual CefBase {
 public:
  typedef std::vector<CefRect> RectList;

  // After a composition another window's input method gives this browser
  // (CefBrowserHost::ImeSetComposition): where it stands in the browser's window pixels.
  // character_bounds holds one rectangle, the caret's at the composition's end, so that
  // the window that composes can put the input method's windows there.
  virtual void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser, const CefRange& selected_range,
                                            const RectList& character_bounds) {
    (void)browser, (void)selected_range, (void)character_bounds;
  }
};
