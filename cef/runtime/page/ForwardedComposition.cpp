/*
 * Shows another window's composition in the page through DevTools input commands. The text last
 * set is kept in m_strComposing, and whether that is empty decides if there is anything to cancel.
 * Setting a text also has the window measure the caret, whose place is passed on to the client's
 * render handler.
 */
#include "cef/runtime/page/ForwardedComposition.h"

#include <algorithm>

#include "cef/CefRenderHandler.h"
#include "cef/CefString.h"
#include "cef/runtime/window/ImeTranslator.h"

ForwardedComposition::ForwardedComposition(PageContext& context) : m_context(context) {}

void ForwardedComposition::Set(const std::wstring& text, int cursor) {
  if (text.empty()) {
    Cancel();
    return;
  }
  const int length = static_cast<int>(text.size());
  // A cursor outside the text goes to its end: with three characters, -1 and 5 both become 3.
  const int at = cursor >= 0 && cursor <= length ? cursor : length;
  m_strComposing = text;
  m_context.Send(m_context.SessionId(), "Input.imeSetComposition",
                 {{"text", CefString::WideToUtf8(text)}, {"selectionStart", at}, {"selectionEnd", at}});
  TellCaret();
}

void ForwardedComposition::Commit(const std::wstring& text) {
  // Read before the text is cleared: an empty result cancels an open composition, and sends
  // nothing when none is open.
  const bool open = !m_strComposing.empty();
  m_strComposing.clear();
  if (!text.empty()) {
    m_context.Send(m_context.SessionId(), "Input.insertText", {{"text", CefString::WideToUtf8(text)}});
  } else if (open) {
    const InputTranslator::Command cancel = ImeTranslator::Cancel();
    m_context.Send(m_context.SessionId(), cancel.method, cancel.params);
  }
}

void ForwardedComposition::Finish() { Commit(m_strComposing); }

void ForwardedComposition::Cancel() {
  if (m_strComposing.empty()) return;
  m_strComposing.clear();
  const InputTranslator::Command cancel = ImeTranslator::Cancel();
  m_context.Send(m_context.SessionId(), cancel.method, cancel.params);
}

void ForwardedComposition::TellCaret() {
  BrowserWindow* window = m_context.Browser()->Window();
  if (!window) return;
  const uint32_t length = static_cast<uint32_t>(m_strComposing.size());
  LifeToken::Watch alive = m_context.Watch();
  window->MeasureCaret([this, alive, length](std::optional<RECT> caret) {
    // The watch is tested before any member is used, in case the page has gone by the time the
    // answer comes.
    if (!alive || !caret) return;
    CefRefPtr<CefRenderHandler> render = m_context.Handler(&CefClient::GetRenderHandler);
    if (!render) return;
    const RECT& r = *caret;
    // The range spans the text as it was when the caret was asked for. The one rectangle is made
    // at least 1 wide, as a caret may measure 0.
    render->OnImeCompositionRangeChanged(m_context.Browser()->AsBrowser(), CefRange(0, length),
                                         {CefRect(r.left, r.top, std::max(1L, r.right - r.left), r.bottom - r.top)});
  });
}
