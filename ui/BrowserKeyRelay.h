#pragma once
// Keys that reach one of the program's own windows while they belong to its browser's
// page: the login window's, which keeps the keyboard focus (its pane must not be
// activated for it), and the pane's and the game window's in the moment before their
// browser has the focus. Each goes on to the browser's window, which treats it as its own
// (the client's keys, the page's shortcuts, text). Windows' thread.

#include <windows.h>

namespace BrowserKeyRelay {

// The keyboard messages that are handed on: keys, system keys and their characters.
bool IsRelayed(UINT uMsg);
// Hands the message to hBrowser's window without waiting for the runtime's thread, in
// the order relayed; nothing for other messages or without a browser window.
void Relay(HWND hBrowser, UINT uMsg, WPARAM wParam, LPARAM lParam);

}  // namespace BrowserKeyRelay
