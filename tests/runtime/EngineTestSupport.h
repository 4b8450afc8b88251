#pragma once
// What the engine tests share: waiting while the test thread keeps its windows answered,
// a parent window, reading a page through its own session.

#include <windows.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/CefBrowser.h"

class EngineTestSupport {
 public:
  // Polls until done() or timeoutMs, dispatching this thread's messages meanwhile.
  static bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs);
  static void Pump(DWORD ms);
  // A visible top-level window of this thread, to parent browsers.
  static HWND MakeParent(int width, int height);
  // The value of expression in the browser's main frame (awaited if a promise);
  // null on failure or timeout.
  static nlohmann::json Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression,
                                 DWORD timeoutMs = 5000);
  // A DevTools command on the browser's page session; the reply, or null.
  static nlohmann::json Command(CefRefPtr<CefBrowser> browser, const std::string& method,
                                const nlohmann::json& params, DWORD timeoutMs = 5000);
  // A mouse click as a person makes it, at a point of the page.
  static void Click(CefRefPtr<CefBrowser> browser, int x, int y);
};
