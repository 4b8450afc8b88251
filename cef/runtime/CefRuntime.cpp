// Process roles and the runtime's lifetime.
#include "cef/CefRuntime.h"

#include <windows.h>

#include <atomic>

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefCommandLine.h"
#include "cef/runtime/Runtime.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

namespace {
// Set by the first CefInitialize and left set even if that fails: there is no second attempt, and
// CefShutdown still does its work afterwards.
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_shutDown{false};
}  // namespace

int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application, void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  // Tested before the hook is called, so the main process does not run it here and again in
  // CefInitialize.
  if (!commandLine->HasSwitch("type")) return -1;
  CefString processType = commandLine->GetSwitchValue("type");
  if (application) application->OnBeforeCommandLineProcessing(processType, commandLine);
  // The trace records the program's roles.
  RuntimeTrace::Write("subprocess");
  return 0;
}

bool CefInitialize(const CefMainArgs& args, const CefSettings& settings, CefRefPtr<CefApp> application,
                   void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;
  if (g_initialized.exchange(true)) return false;
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  // Comes before Runtime::Initialize, so that changes the hook makes to the global command line
  // are in place when the runtime starts.
  if (application) application->OnBeforeCommandLineProcessing(CefString(), commandLine);
  RuntimeTrace::Write("initialize");
  bool up = Runtime::Initialize(settings, application);
  if (up && application) {
    CefRefPtr<CefBrowserProcessHandler> handler = application->GetBrowserProcessHandler();
    // The task holds its own reference to the handler, which keeps it alive until
    // OnContextInitialized has run.
    if (handler && Runtime::Instance())
      Runtime::Instance()->Post([handler]() { handler->OnContextInitialized(); });
  }
  return up;
}

void CefShutdown() {
  // The order of the tests matters: a call before CefInitialize stops at the first and leaves
  // g_shutDown unset, so the real shutdown can still happen later.
  if (!g_initialized || g_shutDown.exchange(true)) return;
  RuntimeTrace::Write("shutdown");
  Runtime::Shutdown();
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext> request_context) {
  (void)request_context;  // one context: the engine's profile
  // Without a Runtime instance the call simply returns false.
  Runtime* runtime = Runtime::Instance();
  return runtime && runtime->CreateBrowser(windowInfo, client, url.ToWString(), settings, false);
}
