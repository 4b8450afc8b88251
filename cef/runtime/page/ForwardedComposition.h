#pragma once
// An input method's composition that another window of the client gives this page (the
// window that keeps the keyboard focus and hands its keys over): the composition shown in
// the page, its result inserted once, a cancelled one leaving nothing; after each change
// the client's render handler hears where the page's caret now stands, so that the window
// that composes can put the input method's windows there. UI thread only.

#include <string>

#include "cef/runtime/page/PageContext.h"

class ForwardedComposition {
 public:
  explicit ForwardedComposition(PageContext& context);

  void Set(const std::wstring& text, int cursor);
  void Commit(const std::wstring& text);
  // The composition stays in the page as it shows.
  void Finish();
  void Cancel();

 private:
  void TellCaret();

  PageContext& m_context;
  std::wstring m_strComposing;  // empty: no composition open
};
