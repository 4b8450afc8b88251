/*
 * Remembers the widget kind last reported and where the top window stood at that report, and sends
 * Escape to the page when the focus goes or the timer finds that window elsewhere. Closing clears
 * the kind first, so later ticks do nothing until the page reports a widget again.
 */
#include "cef/runtime/window/PopupWidgetCloser.h"

#include <nlohmann/json.hpp>

namespace {
constexpr int kEscapeKey = VK_ESCAPE;
}  // namespace

void PopupWidgetCloser::OnReported(PopupWidget::Kind kind) {
  m_open = kind;
  if (kind != PopupWidget::Kind::None) m_rootAtOpen = RootRect();
}

void PopupWidgetCloser::OnFocusLost() {
  if (m_open != PopupWidget::Kind::None) Close();
}

void PopupWidgetCloser::OnTimer() {
  if (m_open == PopupWidget::Kind::None) return;
  const RECT now = RootRect();
  // Only the top-left corner counts: dragging the right or bottom edge leaves the widget open.
  if (now.left != m_rootAtOpen.left || now.top != m_rootAtOpen.top) Close();
}

RECT PopupWidgetCloser::RootRect() const {
  RECT r = {0, 0, 0, 0};
  HWND root = m_hWnd ? GetAncestor(m_hWnd, GA_ROOT) : nullptr;
  if (root) GetWindowRect(root, &r);
  return r;
}

void PopupWidgetCloser::Close() {
  // Once per opening: the page's next report says what is open after the key.
  m_open = PopupWidget::Kind::None;
  if (!m_pChannel) return;
  for (const char* type : {"rawKeyDown", "keyUp"})
    m_pChannel->SendPageCommand("Input.dispatchKeyEvent",
                                {{"type", type}, {"key", "Escape"}, {"code", "Escape"},
                                 {"windowsVirtualKeyCode", kEscapeKey}, {"nativeVirtualKeyCode", kEscapeKey}});
}
