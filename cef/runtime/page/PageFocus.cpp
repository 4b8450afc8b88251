/*
 * Joins two sources of focus into one answer and, after a delay, evaluates the page's focus
 * function when that answer differs from what the page was last told.
 */
#include "cef/runtime/page/PageFocus.h"

#include <string>

#include "cef/runtime/page/PageSetUp.h"

PageFocus::PageFocus(PageContext& context) : m_context(context) {}

void PageFocus::OnViewFocus(bool focused) {
  m_bViewFocused = focused;
  Schedule();
}

void PageFocus::OnForwardedFocus(bool focused) {
  m_bForwardedFocus = focused;
  Schedule();
}

void PageFocus::OnNewDocument() {
  m_bTold = true;
  Schedule();
}

void PageFocus::Schedule() {
  // A change while a task waits only sets its flag: view lost and forwarded gained within 30 ms
  // still reads true, so nothing is sent.
  if (m_bScheduled || !m_context.Host()) return;
  m_bScheduled = true;
  LifeToken::Watch alive = m_context.Watch();
  m_context.Host()->PostDelayed([this, alive] {
    if (!alive) return;
    m_bScheduled = false;
    Tell();
  }, kSettleMs);
}

void PageFocus::Tell() {
  const bool focused = IsFocused();
  // While detached, m_bTold stays unchanged, so the difference isn't lost.
  if (focused == m_bTold || !m_context.IsAttached()) return;
  m_bTold = focused;
  const std::string call = std::string("window.") + PageSetUp::kWindowFocusFunction + " && window." +
                           PageSetUp::kWindowFocusFunction + "(" + (focused ? "true" : "false") + ")";
  m_context.Send(m_context.SessionId(), "Runtime.evaluate", {{"expression", call}, {"silent", true}});
}
