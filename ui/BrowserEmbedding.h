#pragma once
// How a window of the program makes a browser as its own child: the login browser pane
// and the game window both use it, each with its rectangle, client and address.

#include <windows.h>

#include <string>

#include "cef/CefBrowserSettings.h"
#include "cef/CefClient.h"
#include "cef/CefRefPtr.h"
#include "cef/CefWindowInfo.h"
#include "ui/WindowBox.h"

namespace BrowserEmbedding {

// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
static_assert(kChildStyle == 0x56010000, "the embedded browser's window style");

// A visible child of parent at box in its client area; every other field zero or empty.
CefWindowInfo MakeWindowInfo(HWND hParent, const WindowBox& box);

// The runtime's defaults, with file URLs reading file URLs and local storage enabled.
CefBrowserSettings MakeSettings();

// Asks the runtime for the browser and returns at once: the browser comes into being
// later, on the runtime's thread, and announces itself to client. The request's result
// is not examined; a window whose browser never comes shows its skin alone.
void CreateChildBrowser(HWND hParent, const WindowBox& box, CefRefPtr<CefClient> client,
                        const std::wstring& url);

}  // namespace BrowserEmbedding
