#pragma once
// The runtime's process entry points.

#include "cef/CefApp.h"
#include "cef/CefMainArgs.h"
#include "cef/CefRefPtr.h"
#include "cef/CefSettings.h"

// A process whose command line carries --type=VALUE is one of the runtime's
// sub-processes: the application's command-line hook runs with that type, the role
// runs, and its exit code (0 or more) is returned. Every other process gets -1.
int CefExecuteProcess(const CefMainArgs& args, CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Main process only, once. Runs the application's command-line hook with an empty
// process type, then starts the runtime (with multi_threaded_message_loop, on a UI
// thread of its own) and begins the engine's launch without waiting for it. True when
// the runtime is up and an engine is being launched.
bool CefInitialize(const CefMainArgs& args, const CefSettings& settings,
                   CefRefPtr<CefApp> application, void* windows_sandbox_info);

// Once, on the thread that called CefInitialize; safe after a failed initialisation.
void CefShutdown();

enum CefThreadId { TID_UI };
// True on the runtime's UI thread (or on a thread that a test lets play it,
// ThreadCheck::ScopedUiThread).
bool CefCurrentlyOn(CefThreadId id);
