#include "cef/runtime/base/UiThread.h"

#include <memory>

namespace {
const wchar_t kTaskWindowClass[] = L"VarnholtRuntimeTasks";
const UINT kRunTasksMessage = WM_APP + 1;
const UINT kQuitMessage = WM_APP + 2;
// Sent, not posted: a thread waiting in SendMessageW handles sent messages meanwhile.
const UINT kRunTasksInWaitMessage = WM_APP + 3;
}  // namespace

UiThread::UiThread() : m_threadId(0), m_window(nullptr), m_openToWaits(false), m_stopped(false) {}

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
  RunQueuedTasks();
  m_timedTasks.clear();  // what was still to come is dropped with the loop
  DestroyWindow(window);
  m_window = nullptr;
}

LRESULT CALLBACK UiThread::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  UiThread* self = reinterpret_cast<UiThread*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self && msg == kRunTasksMessage) {
    self->RunQueuedTasks();
    return 0;
  }
  if (self && msg == kRunTasksInWaitMessage) {
    // Arriving after the call that was open to it, it is left to the posted wake.
    if (self->m_openToWaits) {
      self->m_openToWaits = false;
      self->RunQueuedTasks();
      self->m_openToWaits = true;
    }
    return 0;
  }
  if (self && msg == WM_TIMER) {
    self->RunTimedTask(wParam);
    return 0;
  }
  if (self && msg == kQuitMessage) {
    self->RunQueuedTasks();
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void UiThread::RunQueuedTasks() {
  // One task at a time: a task that enters a modal loop lets the later ones run
  // inside it, still in order.
  for (;;) {
    Task task;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      if (m_tasks.empty()) return;
      task = std::move(m_tasks.front());
      m_tasks.pop_front();
    }
    try {
      task();
    } catch (...) {
      // A task's failure must not end the loop that every browser depends on.
    }
  }
}

bool UiThread::Post(Task task) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopped || !m_window.load()) return false;
    wake = m_tasks.empty();
    m_tasks.push_back(std::move(task));
  }
  if (wake) PostMessageW(m_window.load(), kRunTasksMessage, 0, 0);
  // On its own thread it would run the tasks here and now, inside the caller.
  if (m_openToWaits.load() && !IsCurrent()) SendNotifyMessageW(m_window.load(), kRunTasksInWaitMessage, 0, 0);
  return true;
}

void UiThread::CallOpenToTasks(const std::function<void()>& call) {
  struct Restore {
    std::atomic<bool>& flag;
    bool was;
    ~Restore() { flag = was; }
  } restore{m_openToWaits, m_openToWaits.exchange(true)};
  call();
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
  }
  if (window) PostMessageW(window, kQuitMessage, 0, 0);
  if (!m_thread) return true;
  HANDLE thread = m_thread.Get();
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  bool ended = false;
  for (;;) {
    const ULONGLONG now = GetTickCount64();
    const DWORD left = timeoutMs == INFINITE ? INFINITE : now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    // The UI thread may be inside a SendMessageW to this thread: keep answering.
    const DWORD r = MsgWaitForMultipleObjects(1, &thread, FALSE, left, QS_SENDMESSAGE);
    if (r == WAIT_OBJECT_0) ended = true;
    if (r != WAIT_OBJECT_0 + 1) break;
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
  m_thread.Reset();
  m_threadId = 0;
  return ended;
}

bool UiThread::IsCurrent() const { return m_threadId != 0 && GetCurrentThreadId() == m_threadId; }
