#pragma once
// Whether the page is told its window has the focus: while the browser's window has the
// keyboard focus, or while another window that hands its keys to this browser has it
// (SendFocusEvent). The engine's page is always focused; the page's own function (set up
// by PageSetUp) is told each change, once the changes of one moment have settled, and a
// new document that starts out of focus is told so. UI thread only.

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageSessionHost.h"

class PageFocus {
 public:
  // Changes this close together are told as one: the focus moving from a window that
  // hands its keys over to the browser's own window is no change for the page.
  static constexpr unsigned kSettleMs = 30;

  explicit PageFocus(PageContext& context);

  void OnViewFocus(bool focused);
  void OnForwardedFocus(bool focused);
  // The main frame committed another document, which starts out focused.
  void OnNewDocument();
  bool IsFocused() const { return m_bViewFocused || m_bForwardedFocus; }

 private:
  void Schedule();
  void Tell();

  PageContext& m_context;
  bool m_bViewFocused = false;
  bool m_bForwardedFocus = false;
  bool m_bTold = true;  // what the page believes: a document starts focused
  bool m_bScheduled = false;
};
