// Process roles and the runtime's lifetime. The engine arrives with the runtime
// proper; until then the runtime is up without one and makes no browsers.
#include "cef/CefRuntime.h"

#include <windows.h>

#include <atomic>
#include <thread>

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefCommandLine.h"

namespace {

// Stays true after shutdown, so the runtime can be initialised once per process.
std::atomic<bool> g_initialized{false};
std::atomic<bool> g_shutDown{false};
std::thread g_uiThread;
// Zero until the UI thread has its message queue, and for good when no such thread is started.
std::atomic<DWORD> g_uiThreadId{0};

void TraceRuntimeEvent(const char* event) {
  // Tests follow the runtime's life through this file; nothing else reads it.
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("VARNHOLT_RUNTIME_TRACE", path, MAX_PATH);
  // Zero means unset or empty; MAX_PATH or more means the buffer was too small and holds no usable
  // path.
  if (n == 0 || n >= MAX_PATH) return;
  // Append access puts each write at the file's end, and the sharing flags let several processes
  // trace to one file.
  HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, event, static_cast<DWORD>(strlen(event)), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  CloseHandle(file);
}

void RunUiThread(HANDLE ready) {
  MSG msg;
  // A thread has no queue until it first calls a message function, and PostThreadMessageW fails
  // without one. So this comes before the ready signal.
  PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);  // make the queue
  g_uiThreadId = GetCurrentThreadId();
  SetEvent(ready);
  // GetMessageW returns 0 on WM_QUIT and -1 on an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

// Returns -1 in a process without a "type" switch, which should carry on as the browser process;
// otherwise the result is the subprocess's exit code.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  if (!commandLine->HasSwitch("type")) return -1;
  CefString processType = commandLine->GetSwitchValue("type");
  if (application) application->OnBeforeCommandLineProcessing(processType, commandLine);
  TraceRuntimeEvent("subprocess");
  return 0;
}

bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info) {
  (void)args;
  (void)windows_sandbox_info;
  if (g_initialized.exchange(true)) return false;
  CefRefPtr<CefCommandLine> commandLine = CefCommandLine::GetGlobalCommandLine();
  // An empty process type marks the browser process. The application gets the shared global
  // command line, so its edits last.
  if (application) application->OnBeforeCommandLineProcessing(CefString(), commandLine);
  TraceRuntimeEvent("initialize");
  if (settings.multi_threaded_message_loop) {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    g_uiThread = std::thread(RunUiThread, ready);
    // Once this returns, the thread's id and queue exist, so CefCurrentlyOn and CefShutdown can
    // rely on them.
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  return true;
}

void CefShutdown() {
  // The order matters: a call before CefInitialize returns without setting g_shutDown, so a later
  // shutdown still works.
  if (!g_initialized || g_shutDown.exchange(true)) return;
  TraceRuntimeEvent("shutdown");
  if (g_uiThread.joinable()) {
    PostThreadMessageW(g_uiThreadId, WM_QUIT, 0, 0);
    // Waits for the loop to end, so this must not run on the UI thread itself.
    g_uiThread.join();
  }
}

bool CefCurrentlyOn(CefThreadId id) {
  return id == TID_UI && g_uiThreadId != 0 && GetCurrentThreadId() == g_uiThreadId;
}

bool CefBrowserHost::CreateBrowser(const CefWindowInfo& windowInfo, CefRefPtr<CefClient> client,
                                   const CefString& url, const CefBrowserSettings& settings,
                                   CefRefPtr<CefRequestContext> request_context) {
  (void)windowInfo, (void)client, (void)url, (void)settings, (void)request_context;
  return false;
}
