#pragma once
// The runtime's UI thread: a message loop of its own that owns the browsers' windows
// and runs every client callback. Work reaches it through a message-only window, so
// tasks still run inside modal loops (a dialog's, a menu's), where thread messages
// would be lost.
//
// Two kinds of task. The runtime's own (engine events and replies, restarts, timers)
// are posted with Post; what a client's thread asks for through the interface (a
// browser's creation, a frame's load) with PostAsked. Both run in one order, except
// inside a call opened to asked tasks (CallOpenToAsked): there the asked ones may run
// inside its blocking send, ahead of the runtime's own, which wait until it returns.
//
// What comes faster than the thread may take it (the engine's events, answers and
// frames) is bounded: PostOrWait holds its producer back while the bound is reached,
// losing nothing; PostUnlessFull drops, and counts, what the next task supersedes.

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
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
  // Any thread: the runtime's own work. Tasks run in the order they were posted. False
  // once stopped.
  bool Post(Task task);
  // At most this many tasks of PostOrWait and PostUnlessFull wait together, holding at
  // most kMaxQueuedBytes of messages. A page's burst of events at load (a few thousand,
  // about a kilobyte each) stays well below both, so the engine is never held back in
  // play; a flood of them, or of messages near the transport's 16 MB limit, stops at
  // tens of megabytes instead of growing until the process runs out of memory.
  static const size_t kMaxQueuedTasks = 4096;
  static const size_t kMaxQueuedBytes = 64u << 20;
  // Any thread: the runtime's own work that a producer may bring faster than it is taken;
  // bytes: what it holds in memory while it waits. While the bound is reached a thread
  // other than the UI thread waits for room, answering messages sent to it meanwhile; on
  // the UI thread it is queued at once (the thread that drains the queue must not wait
  // for itself). One task larger than kMaxQueuedBytes goes in once nothing else waits.
  // False once stopped, a wait included.
  bool PostOrWait(Task task, size_t bytes);
  // Any thread: as PostOrWait for work that may be dropped, which is dropped instead of
  // waiting: false, and counted, while the bound is reached (or once stopped).
  bool PostUnlessFull(Task task, size_t bytes);
  // How many tasks PostUnlessFull dropped for the bound.
  uint64_t DroppedForBound();
  // Any thread: work a client's call asked for. As Post; and when posted from another
  // thread while a call opened to asked tasks waits in a send, it runs inside that wait.
  bool PostAsked(Task task);
  // Any thread: task runs on the UI thread once delayMs have passed, unless the thread
  // stops first (then it never runs). False once stopped.
  bool PostDelayed(Task task, DWORD delayMs);
  // UI thread: calls call. While it waits for another thread's answer to a sent message
  // (SendMessageW), the tasks other threads post with PostAsked run inside that wait, in
  // the order asked, rather than after it returns; every other task waits until call has
  // returned. For a client's callback that blocks in such a send while the other thread
  // asks for a browser. Tasks run so are not opened to their own waits.
  void CallOpenToAsked(const std::function<void()>& call);
  // Not on the UI thread: runs task there and waits for it, answering messages sent to
  // the calling thread meanwhile. False when the thread has stopped, or task has not run
  // within timeoutMs (it may still run later, so it must own what it touches then).
  bool RunAndWait(Task task, DWORD timeoutMs = INFINITE);
  // Waits for one of handles while answering the messages sent to the calling thread (a
  // thread blocked in SendMessageW to it must not deadlock). The index of the handle that
  // was signalled, or -1 on timeout.
  static int WaitAnswering(const HANDLE* handles, DWORD count, DWORD timeoutMs);
  static bool WaitAnswering(HANDLE handle, DWORD timeoutMs) { return WaitAnswering(&handle, 1, timeoutMs) == 0; }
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
  struct Queued {
    Task task;
    bool asked;      // PostAsked from another thread
    bool bounded;    // PostOrWait or PostUnlessFull
    size_t bytes;    // counted in the bound while it waits
  };
  enum class Full { Queue, Wait, Drop };

  static DWORD WINAPI ThreadMain(LPVOID self);
  void Run();
  bool Enqueue(Task task, bool asked);
  bool EnqueueBounded(Task task, size_t bytes, Full whenFull);
  bool HasRoom(size_t bytes) const;  // m_lock held
  void Take(std::deque<Queued>::iterator it, Task* task);  // m_lock held
  // askedOnly: inside a send's wait, only the asked tasks, leaving the rest in order.
  void RunQueuedTasks(bool askedOnly);
  bool HasAskedTasks();
  void RunTimedTask(UINT_PTR timer);
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  ScopedHandle m_thread;
  ScopedHandle m_ready;
  std::atomic<DWORD> m_threadId;
  std::atomic<HWND> m_window;
  std::atomic<bool> m_openToWaits;  // written on the UI thread only
  std::mutex m_lock;
  std::deque<Queued> m_tasks;
  size_t m_boundedTasks = 0;  // of m_tasks, with their bytes
  size_t m_boundedBytes = 0;
  uint64_t m_dropped = 0;
  ScopedHandle m_room;  // set whenever a bounded task has left the queue, or on Stop
  std::map<UINT_PTR, Task> m_timedTasks;  // UI thread only, by the timer's id
  UINT_PTR m_nextTimer = 1;
  bool m_stopped;
};
