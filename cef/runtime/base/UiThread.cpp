#include "cef/runtime/base/UiThread.h"

#include <algorithm>
#include <memory>

#include "cef/ThreadCheck.h"

namespace {
const wchar_t kTaskWindowClass[] = L"VarnholtRuntimeTasks";
const UINT kRunTasksMessage = WM_APP + 1;
const UINT kQuitMessage = WM_APP + 2;
// Sent, not posted: a thread waiting in SendMessageW handles sent messages meanwhile.
const UINT kRunTasksInWaitMessage = WM_APP + 3;
}  // namespace

UiThread::UiThread()
    : m_threadId(0),
      m_window(nullptr),
      m_openToWaits(false),
      m_room(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_stopped(false) {}

UiThread::~UiThread() {
  if (m_thread) Stop();
}

bool UiThread::Start() {
  m_ready.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!m_ready) return false;
  m_thread.Reset(CreateThread(nullptr, 0, &UiThread::ThreadMain, this, 0, nullptr));
  if (!m_thread) return false;
  HANDLE waits[2] = {m_ready.Get(), m_thread.Get()};
  WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  return m_window.load() != nullptr;
}

DWORD WINAPI UiThread::ThreadMain(LPVOID self) {
  static_cast<UiThread*>(self)->Run();
  return 0;
}

void UiThread::Run() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &UiThread::WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTaskWindowClass;
  RegisterClassExW(&wc);  // a second runtime in one process finds it registered already
  HWND window = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                instance, nullptr);
  if (window) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_threadId = GetCurrentThreadId();
  m_window = window;
  SetEvent(m_ready.Get());
  if (!window) return;
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  RunQueuedTasks(false);
  m_timedTasks.clear();  // what was still to come is dropped with the loop
  DestroyWindow(window);
  m_window = nullptr;
}

LRESULT CALLBACK UiThread::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UiThread* self = reinterpret_cast<UiThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == kRunTasksMessage) {
    self->RunQueuedTasks(false);
    return 0;
  }
  if (self && msg == kRunTasksInWaitMessage) {
    // Arriving after the call that was open to it, it is left to the posted wake. One
    // asked while these ran, with the flag down, sent none: look again once it is up.
    if (self->m_openToWaits) {
      do {
        self->m_openToWaits = false;
        self->RunQueuedTasks(true);
        self->m_openToWaits = true;
      } while (self->HasAskedTasks());
    }
    return 0;
  }
  if (self && msg == WM_TIMER) {
    self->RunTimedTask(wParam);
    return 0;
  }
  if (self && msg == kQuitMessage) {
    self->RunQueuedTasks(false);
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void UiThread::RunQueuedTasks(bool askedOnly) {
  // One task at a time: a task that enters a modal loop lets the later ones run
  // inside it, still in order.
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      auto next = askedOnly ? std::find_if(m_tasks.begin(), m_tasks.end(), [](const Queued& q) { return q.asked; })
                            : m_tasks.begin();
      if (next == m_tasks.end()) return;
      Take(next, &task);
    }
    try {
      task();
    } catch (...) {
      // A task's failure must not end the loop that every browser depends on.
    }
  }
}

void UiThread::Take(std::deque<Queued>::iterator it, Task* task) {
  *task = std::move(it->task);
  if (it->bounded) {
    --m_boundedTasks;
    m_boundedBytes -= it->bytes;
    SetEvent(m_room.Get());
  }
  m_tasks.erase(it);
}

bool UiThread::HasAskedTasks() {
  std::lock_guard<std::mutex> guard(m_lock);
  return std::any_of(m_tasks.begin(), m_tasks.end(), [](const Queued& q) { return q.asked; });
}

bool UiThread::Post(Task task) { return Enqueue(std::move(task), false); }

// Asked on the UI thread itself, a task is the runtime's own: no send of that thread
// waits for it, and a sent wake would run the tasks here and now, inside the caller.
bool UiThread::PostAsked(Task task) { return Enqueue(std::move(task), !IsCurrent()); }

bool UiThread::Enqueue(Task task, bool asked) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped || !m_window.load()) return false;
    wake = m_tasks.empty();
    m_tasks.push_back(Queued{std::move(task), asked, false, 0});
  }
  if (wake) PostMessageW(m_window.load(), kRunTasksMessage, 0, 0);
  if (asked && m_openToWaits.load()) SendNotifyMessageW(m_window.load(), kRunTasksInWaitMessage, 0, 0);
  return true;
}

bool UiThread::PostOrWait(Task task, size_t bytes) {
  return EnqueueBounded(std::move(task), bytes, IsCurrent() ? Full::Queue : Full::Wait);
}

bool UiThread::PostUnlessFull(Task task, size_t bytes) { return EnqueueBounded(std::move(task), bytes, Full::Drop); }

uint64_t UiThread::DroppedForBound() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_dropped;
}

bool UiThread::HasRoom(size_t bytes) const {
  return m_boundedTasks < kMaxQueuedTasks && (m_boundedBytes == 0 || m_boundedBytes + bytes <= kMaxQueuedBytes);
}

bool UiThread::EnqueueBounded(Task task, size_t bytes, Full whenFull) {
  bool wake = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_stopped || !m_window.load()) return false;
      if (whenFull == Full::Queue || HasRoom(bytes)) {
        wake = m_tasks.empty();
        m_tasks.push_back(Queued{std::move(task), false, true, bytes});
        ++m_boundedTasks;
        m_boundedBytes += bytes;
        break;
      }
      if (whenFull == Full::Drop) {
        ++m_dropped;
        return false;
      }
      // Reset under the lock: a task that leaves after it sets the event again.
      ResetEvent(m_room.Get());
    }
    WaitAnswering(m_room.Get(), INFINITE);
  }
  if (wake) PostMessageW(m_window.load(), kRunTasksMessage, 0, 0);
  return true;
}

void UiThread::CallOpenToAsked(const std::function<void()>& call) {
  VARNHOLT_CHECK_THREAD(IsCurrent(), "UiThread::CallOpenToAsked (its thread)");
  struct Restore {
    std::atomic<bool>& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{m_openToWaits, m_openToWaits.exchange(true)};
  call();
}

bool UiThread::RunAndWait(Task task, DWORD timeoutMs) {
  VARNHOLT_CHECK_THREAD(!IsCurrent(), "UiThread::RunAndWait (not its thread)");
  if (IsCurrent()) {
    task();  // waiting for itself would never end
    return true;
  }
  // Shared with the task: one that runs after the wait gave up still finds its event.
  auto done = std::make_shared<ScopedHandle>(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!*done) return false;
  const bool posted = Post([task, done]() {
    struct Signal {
      HANDLE event;
      ~Signal() { SetEvent(event); }  // a task that throws has still run
    } signal{done->Get()};
    task();
  });
  return posted && WaitAnswering(done->Get(), timeoutMs);
}

int UiThread::WaitAnswering(const HANDLE* handles, DWORD count, DWORD timeoutMs) {
  const ULONGLONG deadline = timeoutMs == INFINITE ? 0 : GetTickCount64() + timeoutMs;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = timeoutMs == INFINITE ? INFINITE : now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    const DWORD r = MsgWaitForMultipleObjects(count, handles, FALSE, left, QS_SENDMESSAGE);
    if (r < WAIT_OBJECT_0 + count) return static_cast<int>(r - WAIT_OBJECT_0);
    if (r != WAIT_OBJECT_0 + count) return -1;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool UiThread::PostDelayed(Task task, DWORD delayMs) {
  // A window's timer is set on its own thread.
  auto shared = std::make_shared<Task>(std::move(task));
  return Post([this, shared, delayMs]() {
    const UINT_PTR timer = m_nextTimer++;
    if (SetTimer(m_window.load(), timer, delayMs, nullptr)) m_timedTasks[timer] = std::move(*shared);
  });
}

void UiThread::RunTimedTask(UINT_PTR timer) {
  KillTimer(m_window.load(), timer);
  auto it = m_timedTasks.find(timer);
  if (it == m_timedTasks.end()) return;
  Task task = std::move(it->second);
  m_timedTasks.erase(it);
  try {
    task();
  } catch (...) {
    // As for the queued tasks: the loop goes on.
  }
}

bool UiThread::Stop(DWORD timeoutMs) {
  HWND window = m_window.load();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_stopped = true;
    SetEvent(m_room.Get());  // a producer waiting for room gives up
  }
  if (window) PostMessageW(window, kQuitMessage, 0, 0);
  if (!m_thread) return true;
  // The UI thread may be inside a SendMessageW to this thread: keep answering.
  const bool ended = WaitAnswering(m_thread.Get(), timeoutMs);
  m_thread.Reset();
  m_threadId = 0;
  return ended;
}

bool UiThread::IsCurrent() const { return m_threadId != 0 && GetCurrentThreadId() == m_threadId; }
