/*
 * Builds and tracks the native edit menu once the gate allows it. Show either opens it directly or
 * keeps the target in m_pending, which OnRightButtonUp then opens at the release point. Open
 * blocks in the menu's own message loop and hands a valid choice to m_run.
 */
#include "cef/runtime/window/WindowEditMenu.h"

#include <utility>

WindowEditMenu::WindowEditMenu(const LifeToken& windowLife, Run run)
    : m_windowLife(windowLife), m_run(std::move(run)) {}

void WindowEditMenu::Show(const EditMenuTarget& target) {
  if (!m_hWnd) return;
  switch (m_gate.OnAsked(GetTickCount())) {
    case RightClickGate::Verdict::Open:
      m_pending.reset();
      Open(target, m_gate.At());
      return;
    case RightClickGate::Verdict::Wait:
      // A later request during the same press replaces the earlier target.
      m_pending = target;
      return;
    case RightClickGate::Verdict::Refuse:
      return;
  }
}

void WindowEditMenu::OnRightButtonDown() {
  m_pending.reset();
  m_gate.OnPress(GetTickCount());
}

void WindowEditMenu::OnRightButtonUp(int x, int y) {
  const std::optional<RightClickGate::Point> at = m_gate.OnRelease(RightClickGate::Point{x, y}, GetTickCount());
  if (!at || !m_pending) return;
  // Copied out first, because Open runs a message loop in which m_pending can be set again.
  const EditMenuTarget target = *m_pending;
  m_pending.reset();
  Open(target, *at);
}

void WindowEditMenu::Forget() {
  m_pending.reset();
  m_gate.Forget();
}

void WindowEditMenu::Open(const EditMenuTarget& target, RightClickGate::Point at) {
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const bool clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  bool first = true;
  for (const EditMenu::Entry& entry : EditMenu::EntriesFor(target, clipboardHasText)) {
    // An entry that comes first gets no separator, so the menu never starts with a line.
    if (entry.separatorBefore && !first) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The item's enum value is the command id, which TPM_RETURNCMD gives back as the result.
    AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(entry.item),
                entry.label);
    first = false;
  }
  POINT point = {at.x, at.y};
  ClientToScreen(m_hWnd, &point);
  // Taken before the loop, in which the window may end. Afterwards the watch is tested before any
  // member is touched.
  LifeToken::Watch alive = m_windowLife.GetWatch();
  // The menu's own loop runs here; the runtime's tasks still run inside it.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY, point.x, point.y, m_hWnd,
      nullptr));
  DestroyMenu(menu);
  // A dismissed menu returns 0; the range test keeps values outside Undo to SelectAll from being
  // cast to an item.
  if (!alive || chosen < static_cast<UINT>(EditMenu::Item::Undo) ||
      chosen > static_cast<UINT>(EditMenu::Item::SelectAll))
    return;
  m_run(static_cast<EditMenu::Item>(chosen));
}
