#pragma once
// The program's own window messages. The numbers are fixed: the windows and the
// browser client agree on them across threads.

#include <windows.h>

// Game window -> login window, posted: show the login window and its pane again.
constexpr UINT UM_SHOW_LOGIN = 2027;
// Browser client -> g_hLoginWnd, sent from the runtime's UI thread: lParam is the game
// address as NUL-terminated UTF-16 text, valid only until SendMessageW returns.
constexpr UINT UM_ENTER_GAME = 2028;
// Shell -> game window: tray icon mouse activity (wParam the icon id, lParam the mouse message).
constexpr UINT UM_TRAY_ICON = 2029;
// Full-screen overlay -> game window, posted: leave full-screen mode.
constexpr UINT UM_EXIT_FULLSCREEN = 2030;
