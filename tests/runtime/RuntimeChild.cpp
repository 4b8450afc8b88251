/*
 * Turns the command line's switches into one run of the runtime: it initialises with the given
 * cache path, opens a browser in a parent window, waits for it to load, then ends in the way the
 * child switch's value asks. Every mode shares the same start and differs only in when, or
 * whether, the shutdown is reached.
 */
#include "RuntimeChild.h"

#include <windows.h>

#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "cef/CefBrowserHost.h"
#include "cef/CefCommandLine.h"
#include "cef/CefRuntime.h"
#include "cef/CefSettings.h"

namespace {
// shutdown | hold | shutdown-hold (shut down, then live on until the test kills it)
const wchar_t kChildSwitch[] = L"runtime-child";
const wchar_t kCacheSwitch[] = L"child-cache";
const wchar_t kUrlSwitch[] = L"child-url";
const DWORD kHoldMs = 60000;
}  // namespace

int RuntimeChild::RunIfChild() {
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  if (!commandLine->HasSwitch(kChildSwitch)) return -1;
  std::wstring then = commandLine->GetSwitchValue(kChildSwitch).ToWString();
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  settings.cache_path = commandLine->GetSwitchValue(kCacheSwitch);
  settings.locale = "zh-CN";
  bool up = CefInitialize(CefMainArgs(GetModuleHandleW(nullptr)), settings, nullptr, nullptr);
  HWND parent = EngineTestSupport::MakeParent(400, 300);
  CefRefPtr<EngineTestClient> client = new EngineTestClient();
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE;
  info.width = 400, info.height = 300;
  info.parent_window = parent;
  std::wstring url = commandLine->GetSwitchValue(kUrlSwitch).ToWString();
  CefBrowserHost::CreateBrowser(info, client.get(), url.empty() ? L"about:blank" : url, CefBrowserSettings(),
                                nullptr);
  EngineTestSupport::WaitFor([&]() { return !client->Browsers().empty(); }, 15000);
  // A listed browser may have no main frame or URL yet, so each look fetches the list again and
  // tests every step before using the next.
  if (up) EngineTestSupport::WaitFor([&]() {
    auto browsers = client->Browsers();
    return !browsers.empty() && browsers[0]->GetMainFrame() && !browsers[0]->GetMainFrame()->GetURL().empty();
  }, 15000);
  // The window and browser are still alive here, so this hold pumps; the one after the shutdown
  // can simply sleep.
  if (then == L"hold") EngineTestSupport::Pump(kHoldMs);  // until the test kills it
  DestroyWindow(parent);
  CefShutdown();
  if (then == L"shutdown-hold") Sleep(kHoldMs);
  return 0;
}
