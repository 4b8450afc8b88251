#pragma once
// Debug builds check that a runtime callback runs on the runtime's UI thread. A call
// from elsewhere is reported on the debugger output and stops in an attached debugger;
// without one it goes on, so tests may drive the callbacks from threads of their own.

#include <windows.h>

#include "cef/CefRuntime.h"
#include "diagnostics/DebugOutput.h"

#ifndef NDEBUG
inline void CheckOnUiThread(const wchar_t* where) {
  if (CefCurrentlyOn(TID_UI)) return;
  DebugOutput::Write(where);
  DebugOutput::Write(L": not on the runtime's UI thread\n");
  if (IsDebuggerPresent()) DebugBreak();
}
#define VARNHOLT_DCHECK_UI_THREAD(where) CheckOnUiThread(where)
#else
#define VARNHOLT_DCHECK_UI_THREAD(where) ((void)0)
#endif
