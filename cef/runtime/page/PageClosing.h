// The page is asked before its browser closes (CefBrowserHost::CloseBrowser(false)): the
// engine runs its beforeunload (Page.close), which may ask the player (the dialog of
// type beforeunload). The page lets go when the engine closes it (the player chose to
// leave, or it did not ask), or when it neither asks nor goes within kAnswerMs (a page
// that loops or stops answering in beforeunload); it is kept when the player chose to
// stay. UI thread only.
#pragma once

#include <functional>

#include "cef/runtime/page/PageContext.h"

class PageClosing {
 public:
  // Long enough for a page's own beforeunload to run, short enough that a page stuck in
  // it holds nobody.
  static constexpr unsigned kAnswerMs = 3000;

  explicit PageClosing(PageContext& context) : m_context(context) {}

  // Asks the page; done(true) once it lets go, done(false) when the player kept it. A
  // second ask while one is under way joins it.
  void Ask(std::function<void(bool letsGo)> done);
  bool IsAsking() const { return static_cast<bool>(m_done); }
  // The page's question is shown (the player decides: no time limit meanwhile), and answered.
  void OnQuestionShown();
  void OnQuestionAnswered(bool leave);

 private:
  void Finish(bool letsGo);
  // A time limit for the engine's next step; an older limit finds a newer step and does nothing.
  void Limit();

  PageContext& m_context;
  std::function<void(bool)> m_done;
  bool m_questionShown = false;
  unsigned m_step = 0;
};
