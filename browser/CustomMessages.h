#pragma once
// The browser client's window message. The number is fixed: the client and the login
// window agree on it across threads.

#include <windows.h>

// Browser client -> g_hLoginWnd, sent from the runtime's UI thread: lParam is the game
// address as NUL-terminated UTF-16 text, valid only until SendMessageW returns.
constexpr UINT UM_ENTER_GAME = 2028;
