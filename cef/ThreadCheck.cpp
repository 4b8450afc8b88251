#include "cef/ThreadCheck.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "cef/runtime/RuntimeTrace.h"

namespace {
std::atomic<ThreadCheck::Handler> g_handler{nullptr};
thread_local bool t_playsUiThread = false;
}  // namespace

void ThreadCheck::SetHandler(Handler handler) { g_handler = handler; }

void ThreadCheck::Broken(const char* where) {
  std::string line = std::string("Varnholt: called on the wrong thread: ") + where + "\n";
  OutputDebugStringA(line.c_str());
  RuntimeTrace::Write("thread-check", std::wstring(where, where + strlen(where)).c_str());
  if (IsDebuggerPresent()) DebugBreak();
  if (Handler handler = g_handler.load()) handler(where);
}

ThreadCheck::ScopedUiThread::ScopedUiThread() : m_previous(t_playsUiThread) { t_playsUiThread = true; }

ThreadCheck::ScopedUiThread::~ScopedUiThread() { t_playsUiThread = m_previous; }

bool ThreadCheck::PlaysUiThread() { return t_playsUiThread; }
