/*
 * Turns a raw key event into a browser command, and tracks Escape separately for each browser
 * window. OnPreKeyEvent is the entry point: Escape goes through EscapeChange first, and any key
 * not kept there goes through ActionFor and then Perform. A true result keeps the key from the
 * page. What must outlast one call is a set of window handles shared by all handlers.
 */
#include "browser/GameKeys.h"

#include <set>

#include "browser/CustomMessages.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefRuntime.h"
#include "cef/ThreadCheck.h"

// Shift is not looked at, so Shift+F5 is a plain reload. Alt rules out every action, even together
// with Ctrl.
GameKeys::Action GameKeys::ActionFor(const CefKeyEvent& event) {
  if (event.type != KEYEVENT_RAWKEYDOWN && event.type != KEYEVENT_KEYDOWN) return Action::None;
  const bool ctrl = (event.modifiers & EVENTFLAG_CONTROL_DOWN) != 0;
  const bool alt = (event.modifiers & EVENTFLAG_ALT_DOWN) != 0;
  if (alt) return Action::None;
  switch (event.windows_key_code) {
    case VK_F5: return ctrl ? Action::ReloadIgnoringCache : Action::Reload;
    case '0':
    case VK_NUMPAD0: return ctrl ? Action::ZoomReset : Action::None;
    case VK_OEM_PLUS:  // the "=" key, "+" with Shift
    case VK_ADD: return ctrl ? Action::ZoomIn : Action::None;
    case VK_OEM_MINUS:
    case VK_SUBTRACT: return ctrl ? Action::ZoomOut : Action::None;
    default: return Action::None;
  }
}

// An empty result means no change, while a contained false means key-up, so callers must test the
// optional before its value.
std::optional<bool> GameKeys::EscapeChange(const CefKeyEvent& event) {
  if (event.windows_key_code != VK_ESCAPE) return std::nullopt;
  if (event.type == KEYEVENT_KEYUP) return false;
  // Bit 30 of the message's lParam: the key was already down, a repeat.
  const bool repeat = (static_cast<uint32_t>(event.native_key_code) & (1u << 30)) != 0;
  if ((event.type == KEYEVENT_RAWKEYDOWN || event.type == KEYEVENT_KEYDOWN) && !repeat) return true;
  return std::nullopt;
}

// True means the action was recognised, even if a missing host left the zoom undone.
bool GameKeys::Perform(Action action, CefRefPtr<CefBrowser> browser) {
  if (action == Action::None || !browser) return false;
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  switch (action) {
    case Action::Reload: browser->Reload(); break;
    case Action::ReloadIgnoringCache: browser->ReloadIgnoreCache(); break;
    case Action::ZoomReset:
      if (host) host->SetZoomLevel(0);
      break;
    case Action::ZoomIn:
      if (host) host->Zoom(CEF_ZOOM_COMMAND_IN);
      break;
    case Action::ZoomOut:
      if (host) host->Zoom(CEF_ZOOM_COMMAND_OUT);
      break;
    case Action::None: break;
  }
  return true;
}

// Runtime's UI thread, from the browser's window before the key goes to the page.
bool GameKeys::OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                             CefEventHandle, bool* is_keyboard_shortcut) {
  // The static set below has no lock and relies on this single thread.
  VARNHOLT_CHECK_THREAD(CefCurrentlyOn(TID_UI), "GameKeys::OnPreKeyEvent");
  if (event.windows_key_code == VK_ESCAPE) {
    CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
    const HWND hView = host ? host->GetWindowHandle() : nullptr;
    const HWND hRoot = hView ? GetAncestor(hView, GA_ROOT) : nullptr;
    // Views whose Escape, held now, ended their window's mode: its repeats, characters
    // and key-up stay from the page as its key-down did. A handler is made per call.
    static std::set<HWND> kept;
    const std::optional<bool> escape = EscapeChange(event);
    // Only a first key-down reads the property, so the window may clear it before key-up. The
    // erase drops an entry left by a key-up that never arrived.
    if (escape && *escape) {
      if (hRoot && GetPropW(hRoot, kEscapeIsTheWindowsProp))
        kept.insert(hView);
      else
        kept.erase(hView);
    }
    // Read before the erase below, or the key-up itself would reach the page.
    const bool keep = hView && kept.count(hView) != 0;
    if (escape && !*escape) kept.erase(hView);
    if (escape && hRoot) PostMessageW(hRoot, UM_PAGE_ESCAPE, *escape ? 1 : 0, 0);
    if (keep) return true;
  }
  const Action action = ActionFor(event);
  if (is_keyboard_shortcut) *is_keyboard_shortcut = action != Action::None;
  return Perform(action, browser);
}
