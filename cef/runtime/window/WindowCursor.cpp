/*
 * Turns pointer moves into questions to the page and the answers into the window's cursor. A move
 * either asks at once or arms the timer, whose tick may ask later; a string answer sets the
 * cursor, and any answer may arm the timer again.
 */
#include "cef/runtime/window/WindowCursor.h"

#include <string>

WindowCursor::WindowCursor(IsolatedWorld& world, const LifeToken& windowLife)
    : m_world(world), m_windowLife(windowLife), m_hCursor(LoadCursorW(nullptr, IDC_ARROW)) {}

void WindowCursor::OnMove(int x, int y, double pageScale) {
  if (m_query.OnMove(x, y, GetTickCount()))
    Ask(pageScale);
  else
    SetTimer(m_hWnd, kTimerId, PageCursor::kQueryIntervalMs, nullptr);
}

void WindowCursor::OnTimer(double pageScale) {
  // A window timer repeats until it is killed, so each tick ends it first.
  KillTimer(m_hWnd, kTimerId);
  if (m_query.OnTimer(GetTickCount()))
    Ask(pageScale);
  else if (m_query.IsWaiting())  // the timer came a little early
    SetTimer(m_hWnd, kTimerId, PageCursor::kQueryIntervalMs, nullptr);
}

void WindowCursor::Stop() { KillTimer(m_hWnd, kTimerId); }

void WindowCursor::Ask(double pageScale) {
  m_query.OnQuerySent(GetTickCount());
  // The answer may come after this object is gone, so the lambda tests this watch before touching
  // it.
  LifeToken::Watch alive = m_windowLife.GetWatch();
  // The page's CSS pixels: the window's divided by the page's zoom.
  m_world.Evaluate(PageCursor::QueryScript(static_cast<int>(m_query.X() / pageScale),
                                           static_cast<int>(m_query.Y() / pageScale)),
                   [this, alive](bool ok, const nlohmann::json& value) {
                     if (alive) OnAnswer(ok, value);
                   });
}

void WindowCursor::OnAnswer(bool ok, const nlohmann::json& value) {
  if (ok && value.is_string()) {
    LPCWSTR id = PageCursor::SystemCursorFor(value.get<std::string>());
    m_hCursor = id ? LoadCursorW(nullptr, id) : nullptr;
    Apply();
  }
  if (m_query.OnAnswer() && m_hWnd) SetTimer(m_hWnd, kTimerId, PageCursor::kQueryIntervalMs, nullptr);
}

void WindowCursor::Apply() {
  if (!m_hWnd) return;
  POINT point;
  // While this window has the capture, the pointer's place does not matter; otherwise another
  // window's cursor is left alone.
  if (GetCapture() == m_hWnd || (GetCursorPos(&point) && WindowFromPoint(point) == m_hWnd))
    SetCursor(m_hCursor);
}
