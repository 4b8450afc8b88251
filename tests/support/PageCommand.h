#pragma once
// DevTools commands on a browser's own page session from a test's or a benchmark's
// thread, through the runtime's UI thread, waited for while this thread's windows stay
// answered.

#include <windows.h>

#include <string>

#include <nlohmann/json.hpp>

#include "cef/CefBrowser.h"

class PageCommand {
 public:
  // The reply, or null on failure or timeout.
  static nlohmann::json Send(CefRefPtr<CefBrowser> browser, const std::string& method,
                             const nlohmann::json& params, DWORD timeoutMs = 5000);
  // The value of expression in the main frame (awaited if a promise); null on failure.
  static nlohmann::json Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression,
                                 DWORD timeoutMs = 5000);
};
