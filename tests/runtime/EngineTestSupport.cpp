/*
 * Keeps the test thread's windows answering while a test waits, because messages sent to them are
 * handled only when this thread looks at its queue. WaitFor repeats Pump between checks, and page
 * access goes through PageCommand, which Click reaches by way of Command.
 */
#include "EngineTestSupport.h"

#include <memory>
#include <mutex>

#include "cef/runtime/BrowserImpl.h"
#include "cef/runtime/page/PageSession.h"
#include "cef/runtime/Runtime.h"
#include "tests/support/PageCommand.h"

using nlohmann::json;

// Empties the queue at least once, even for 0 ms. Between rounds it sleeps up to 10 ms, less if a
// message arrives.
void EngineTestSupport::Pump(DWORD ms) {
  ULONGLONG end = GetTickCount64() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount64() < end);
}

// Checks before looking at the clock, so a condition already met succeeds even with a timeout of
// 0.
bool EngineTestSupport::WaitFor(const std::function<bool()>& done, DWORD timeoutMs) {
  ULONGLONG end = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    Pump(20);
  }
  return true;
}

HWND EngineTestSupport::MakeParent(int width, int height) {
  // A window class can be registered only once per process under one name.
  static bool registered = false;
  if (!registered) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"RuntimeTestParent";
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassW(&wc);
    registered = true;
  }
  HWND hwnd = CreateWindowExW(0, L"RuntimeTestParent", L"parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  Pump(50);
  return hwnd;
}

json EngineTestSupport::Command(CefRefPtr<CefBrowser> browser, const std::string& method, const json& params,
                                DWORD timeoutMs) {
  return PageCommand::Send(browser, method, params, timeoutMs);
}

json EngineTestSupport::Evaluate(CefRefPtr<CefBrowser> browser, const std::string& expression, DWORD timeoutMs) {
  return PageCommand::Evaluate(browser, expression, timeoutMs);
}

void EngineTestSupport::Click(CefRefPtr<CefBrowser> browser, int x, int y) {
  // Press and release are separate commands, sent one after the other in this order.
  for (const char* type : {"mousePressed", "mouseReleased"})
    Command(browser, "Input.dispatchMouseEvent",
            {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
}

