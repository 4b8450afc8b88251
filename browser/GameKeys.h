#pragma once
// The keys the client handles in its browsers' windows before the page sees them: F5
// reloads, Ctrl+F5 reloads past the cache, Ctrl+0 resets the zoom, Ctrl+= (or Ctrl++ on
// the keypad) zooms in and Ctrl+- zooms out. Every other key goes to the page; Escape
// also tells the browser's top-level window when it goes down and up (UM_PAGE_ESCAPE), so
// that holding it can leave full screen while a short press stays the game's. The Escape
// that ends the page's own full screen (kEscapeIsTheWindowsProp) is the window's alone:
// the page gets neither its key-down nor its key-up.

#include <optional>

#include "cef/CefKeyboardHandler.h"

class GameKeys : public CefKeyboardHandler {
 public:
  enum class Action { None, Reload, ReloadIgnoringCache, ZoomReset, ZoomIn, ZoomOut };

  // What a key-down means; key-ups and characters mean nothing here.
  static Action ActionFor(const CefKeyEvent& event);
  // Escape's first key-down (true) and its key-up (false); nothing for repeats and
  // other keys.
  static std::optional<bool> EscapeChange(const CefKeyEvent& event);
  // Carries the action out on browser (any thread); false for Action::None.
  static bool Perform(Action action, CefRefPtr<CefBrowser> browser);

  // CefKeyboardHandler, on the runtime's UI thread.
  bool OnPreKeyEvent(CefRefPtr<CefBrowser> browser, const CefKeyEvent& event,
                     CefEventHandle os_event, bool* is_keyboard_shortcut) override;

 private:
  IMPLEMENT_REFCOUNTING(GameKeys);
};
