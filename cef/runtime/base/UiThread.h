#pragma once
// The runtime's UI thread: a message loop of its own that owns the browsers' windows
// and runs every client callback. Work reaches it through a message-only window, so
// tasks still run inside modal loops (a dialog's, a menu's), where thread messages
// would be lost.

#include <windows.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <mutex>

#include "cef/runtime/base/ScopedHandle.h"

class UiThread {
 public:
  typedef std::function<void()> Task;

  UiThread();
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Starts the thread and returns once it takes tasks.
  bool Start();
  // Any thread. Tasks run in the order they were posted. False once stopped.
  bool Post(Task task);
  // Any thread: task runs on the UI thread once delayMs have passed, unless the thread
  // stops first (then it never runs). False once stopped.
  bool PostDelayed(Task task, DWORD delayMs);
  // UI thread: calls call, and tasks posted from other threads meanwhile run inside its
  // waits for another thread's answer to a sent message (SendMessageW), in order, rather
  // than after it returns. For a client's callback that blocks in such a send while the
  // other thread asks for a browser. Tasks run so are not opened to their own waits.
  void CallOpenToTasks(const std::function<void()>& call);
  // How long Stop waits for the thread by default: a thread held for ever in a client's
  // callback must not keep the process from ending.
  static const DWORD kStopTimeoutMs = 10000;

  // Not on the UI thread: runs the queued tasks, ends the loop and waits for the
  // thread, still answering messages sent to the calling thread meanwhile. False when
  // the thread has not ended within timeoutMs; it is then left to the process's end,
  // and this object must outlive it.
  bool Stop(DWORD timeoutMs = kStopTimeoutMs);
  bool IsCurrent() const;
  // 0 before Start and after Stop.
  DWORD ThreadId() const { return m_threadId; }

 private:
  static DWORD WINAPI ThreadMain(LPVOID self);
  void Run();
  void RunQueuedTasks();
  void RunTimedTask(UINT_PTR timer);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  ScopedHandle m_thread;
  ScopedHandle m_ready;
  std::atomic<DWORD> m_threadId;
  std::atomic<HWND> m_window;
  std::atomic<bool> m_openToWaits;  // written on the UI thread only
  std::mutex m_lock;
  std::deque<Task> m_tasks;
  std::map<UINT_PTR, Task> m_timedTasks;  // UI thread only, by the timer's id
  UINT_PTR m_nextTimer = 1;
  bool m_stopped;
};
