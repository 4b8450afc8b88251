#pragma once
// The windows' own messages to one another. The numbers are fixed, beside the browser
// client's UM_ENTER_GAME (2028).

#include <windows.h>

// Game window -> login window, posted: show the login window and its pane again.
constexpr UINT UM_SHOW_LOGIN = 2027;
// Shell -> game window: tray icon mouse activity (wParam the icon id, lParam the mouse message).
constexpr UINT UM_TRAY_ICON = 2029;
// Full-screen overlay -> game window, posted: leave full-screen mode.
constexpr UINT UM_EXIT_FULLSCREEN = 2030;
