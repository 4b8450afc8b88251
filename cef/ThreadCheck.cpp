/*
 * Decides which thread counts as the UI thread and reports broken thread rules. CefCurrentlyOn
 * looks first at a flag of the calling thread, set by ScopedUiThread, and then at the process-wide
 * id from SetRuntimeUiThread.
 */
#include "cef/ThreadCheck.h"

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>

#include "cef/CefRuntime.h"
#include "cef/RuntimeTrace.h"

namespace {
std::atomic<ThreadCheck::Handler> g_handler{nullptr};
std::atomic<DWORD> g_runtimeUiThread{0};
thread_local bool t_playsUiThread = false;
}  // namespace

void ThreadCheck::SetHandler(Handler handler) { g_handler = handler; }

void ThreadCheck::Broken(const char* where) {
  std::string line = std::string("Varnholt: called on the wrong thread: ") + where + "\n";
  OutputDebugStringA(line.c_str());
  // Widens char by char, which is exact for ASCII names.
  RuntimeTrace::Write("thread-check", std::wstring(where, where + strlen(where)).c_str());
  if (IsDebuggerPresent()) DebugBreak();
  // Comes last, so the report is already out if the handler does not return.
  if (Handler handler = g_handler.load()) handler(where);
}

void ThreadCheck::SetRuntimeUiThread(unsigned long threadId) { g_runtimeUiThread = threadId; }

// Keeping the old value lets scopes nest: when an inner one ends, the flag goes back to true.
ThreadCheck::ScopedUiThread::ScopedUiThread() : m_previous(t_playsUiThread) { t_playsUiThread = true; }

ThreadCheck::ScopedUiThread::~ScopedUiThread() { t_playsUiThread = m_previous; }

bool ThreadCheck::PlaysUiThread() { return t_playsUiThread; }

ThreadAffinity::ThreadAffinity() : m_threadId(GetCurrentThreadId()) {}

bool ThreadAffinity::IsCurrent() const { return GetCurrentThreadId() == m_threadId; }

bool CefCurrentlyOn(CefThreadId id) {
  if (id != TID_UI) return false;
  if (t_playsUiThread) return true;
  const DWORD ui = g_runtimeUiThread.load();
  return ui != 0 && GetCurrentThreadId() == ui;
}
