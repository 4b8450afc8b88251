#pragma once
// A page the client has put away for a while (CefBrowserHost::WasHidden(true): the
// login page while the game plays) gives back the memory it can, as a browser does for
// a background tab that a person will come back to: once its document has loaded and a
// moment has passed, its garbage is collected and its renderer is told of critical
// memory pressure (its caches are let go). Nothing of the page is stopped or lost: its
// scripts, timers and connections run on, and brought back it is as it was. A new
// document loaded while it is away gives back its memory too. UI thread only.

#include "cef/runtime/page/PageContext.h"

class PageRest {
 public:
  // From the document's load until its memory is given back: long enough for what it
  // starts as it loads (its own requests and scripts) to be done.
  static constexpr unsigned kRestAfterMs = 2000;

  explicit PageRest(PageContext& context) : m_context(context) {}

  void PutAway();
  void BringBack();
  bool IsPutAway() const { return m_putAway; }

  // The page's document has loaded (its load event).
  void OnLoaded();
  // The main frame committed another document; or the engine is gone.
  void OnNewDocument();

 private:
  void RestLater();
  void Rest();

  PageContext& m_context;
  bool m_putAway = false;
  bool m_loaded = false;  // the current document has fired its load event
  bool m_rested = false;  // and has given back its memory since
  unsigned m_epoch = 0;   // a rest asked before the latest change is dropped
};
