#pragma once
// The browser client's window messages. The numbers are fixed: the client and the
// windows agree on them across threads.

#include <windows.h>

// Browser client -> g_hLoginWnd, sent from the runtime's UI thread: lParam is the game
// address as NUL-terminated UTF-16 text, valid only until SendMessageW returns.
constexpr UINT UM_ENTER_GAME = 2028;

// Browser client -> the window that embeds the browser (the browser window's parent),
// posted from the runtime's UI thread: a pop-up of that browser was refused; its address
// waits in the client (SimpleHandler::TakeRefusedPopup).
constexpr UINT UM_POPUP_REFUSED = 2031;
// Browser client -> the browser window's top-level window, posted from the runtime's UI
// thread: the page got Escape's key-down (wParam 1) or key-up (wParam 0). The key goes on
// to the page; a window may act on Escape held.
constexpr UINT UM_PAGE_ESCAPE = 2032;
// A property of the browser window's top-level window, set by that window (on its own
// thread) while Escape's key-down ends its mode at once (the page's own full screen): the
// browser client keeps that Escape, down to its key-up, from the page, as a browser keeps
// the Escape that ends a page's full screen, and still posts UM_PAGE_ESCAPE for it.
constexpr wchar_t kEscapeIsTheWindowsProp[] = L"VarnholtEscapeIsTheWindows";
// Browser client -> the first owner of the browser window's top-level window (the window
// that hands the browser its keys and composes for it), posted from the runtime's UI thread: where the page's
// caret stands after a composition it was given; it waits in the client
// (SimpleHandler::TakeImeCaret).
constexpr UINT UM_IME_CARET = 2033;
// Browser client -> the browser window's top-level window, posted from the runtime's UI
// thread, for a client whose window has a full screen (SimpleHandler::SetFullscreenWindow):
// the page entered its own full screen (wParam 1) or left it (wParam 0). The window takes
// it (CefBrowserHost::NotifyFullscreenModeEntered) or refuses it (ExitFullscreen).
constexpr UINT UM_PAGE_FULLSCREEN = 2040;
