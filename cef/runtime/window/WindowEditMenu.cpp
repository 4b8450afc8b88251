/*
 * Shows a native popup menu and hands the chosen entry to the run callback. Show opens it at once
 * or, while the right button is down, keeps the target instead. Open builds the entries, turns the
 * page's point into screen coordinates and blocks until the menu closes.
 */
#include "cef/runtime/window/WindowEditMenu.h"

#include <utility>

WindowEditMenu::WindowEditMenu(const LifeToken& windowLife, ToWindow toWindow, Run run)
    : m_windowLife(windowLife), m_toWindow(std::move(toWindow)), m_run(std::move(run)) {}

void WindowEditMenu::Show(const EditMenuTarget& target) {
  if (!m_hWnd) return;
  if (GetKeyState(VK_RBUTTON) < 0) {
    m_pending = target;
    return;
  }
  Open(target);
}

void WindowEditMenu::OnRightButtonUp() {
  if (m_pending) Open(*m_pending);
}

void WindowEditMenu::Open(const EditMenuTarget& target) {
  m_pending.reset();
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  const bool clipboardHasText = IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE;
  bool first = true;
  for (const EditMenu::Entry& entry : EditMenu::EntriesFor(target, clipboardHasText)) {
    // A separator asked for by the very first entry is dropped, so none tops the menu.
    if (entry.separatorBefore && !first) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (entry.enabled ? MF_ENABLED : MF_GRAYED), static_cast<UINT_PTR>(entry.item),
                entry.label);
    first = false;
  }
  const RECT at = m_toWindow(PageRect{target.x, target.y, 0, 0});
  POINT point = {at.left, at.top};
  ClientToScreen(m_hWnd, &point);
  // Taken before the menu's loop, because a task run inside it may end the window.
  LifeToken::Watch alive = m_windowLife.GetWatch();
  // The menu's own loop runs here; the runtime's tasks still run inside it.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY, point.x, point.y, m_hWnd,
      nullptr));
  DestroyMenu(menu);
  // The watch is tested first, since m_run belongs to an object that may be gone. A menu closed
  // without a choice returns 0.
  if (!alive || chosen < static_cast<UINT>(EditMenu::Item::Undo) ||
      chosen > static_cast<UINT>(EditMenu::Item::SelectAll))
    return;
  m_run(static_cast<EditMenu::Item>(chosen));
}
