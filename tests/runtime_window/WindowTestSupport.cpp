/*
 * Runs tasks on a second thread through a message-only window, and records page channel calls from
 * whichever thread makes them. Post hands a heap-allocated function to the window's procedure,
 * which runs and frees it; Run adds an event to wait on, and the channel's answers travel by the
 * same route. The recorded calls and the answerer share one mutex, and readers work on copies.
 */
#include "WindowTestSupport.h"

namespace {
constexpr UINT UM_TASK = WM_APP + 7;
const wchar_t kTaskWindowClass[] = L"VarnholtTestUiTask";
}  // namespace

TestUiThread::TestUiThread() {
  // Manual-reset and unsignalled: Main sets it once m_window is stored, so Post has a window to
  // aim at when the constructor returns.
  m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  m_thread = CreateThread(nullptr, 0, &TestUiThread::Main, this, 0, &m_threadId);
  WaitForSingleObject(m_ready, 10000);
}

TestUiThread::~TestUiThread() {
  // Queued behind tasks already posted, so those run before the window goes.
  PostMessageW(m_window, WM_CLOSE, 0, 0);
  // The thread's windows may send to ours while they go.
  PumpUntil([this] { return WaitForSingleObject(m_thread, 0) == WAIT_OBJECT_0; }, 10000);
  CloseHandle(m_thread);
  CloseHandle(m_ready);
}

DWORD WINAPI TestUiThread::Main(LPVOID param) {
  TestUiThread* self = static_cast<TestUiThread*>(param);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &TestUiThread::WindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = kTaskWindowClass;
  RegisterClassExW(&wc);
  // Created on this thread because a window's messages go to the thread that created it.
  self->m_window = CreateWindowExW(0, kTaskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   wc.hInstance, nullptr);
  SetEvent(self->m_ready);
  MSG msg;
  // Zero means WM_QUIT and -1 an error; both end the loop.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}

LRESULT CALLBACK TestUiThread::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == UM_TASK) {
    // Takes back the ownership Post gave up, so the function is freed once it has run.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lParam));
    (*task)();
    return 0;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(hwnd);
    // Ends the loop in Main, which lets the thread finish and its handle become signalled for the
    // destructor.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void TestUiThread::Post(std::function<void()> task) {
  PostMessageW(m_window, UM_TASK, 0,
               reinterpret_cast<LPARAM>(new std::function<void()>(std::move(task))));
}

void TestUiThread::Run(const std::function<void()>& task) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Post([&task, done] {
    task();
    SetEvent(done);
  });
  // A zero timeout only tests the event, leaving the waiting to the pump.
  PumpUntil([done] { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }, 30000);
  CloseHandle(done);
}

void RecordingPageChannel::SetAnswerer(Answerer answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answer = std::move(answer);
}

void RecordingPageChannel::Record(const std::string& method, nlohmann::json params) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The id is the caller's, so a test can check which thread a call came from.
  m_calls.push_back({method, std::move(params), GetCurrentThreadId()});
}

void RecordingPageChannel::SendPageCommand(const std::string& method, const nlohmann::json& params,
                                           Reply reply) {
  Record(method, params);
  Answerer answer;
  {
    // Copied under the lock but called outside it: an answerer that calls Calls() or SetAnswerer()
    // would otherwise block on the mutex its own thread holds.
    std::lock_guard<std::mutex> lock(m_mutex);
    answer = m_answer;
  }
  if (!reply || !answer) return;
  std::optional<std::pair<bool, nlohmann::json>> result = answer(method, params);
  // An empty result leaves the command recorded but unanswered.
  if (!result) return;
  // Posted rather than called, so the reply runs on the UI thread as a task of its own, with its
  // own copy of the result.
  m_ui->Post([reply, result] { reply(result->first, result->second); });
}

void RecordingPageChannel::OnViewResized(int width, int height) {
  Record("resized", {{"width", width}, {"height", height}});
}
void RecordingPageChannel::OnViewFocusChanged(bool focused) { Record("focus", focused); }
void RecordingPageChannel::OnViewShown() { Record("shown", nullptr); }
void RecordingPageChannel::OnViewHidden() { Record("hidden", nullptr); }
void RecordingPageChannel::OnViewDestroyed() { Record("destroyed", nullptr); }

std::vector<RecordingPageChannel::Call> RecordingPageChannel::Calls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

std::vector<RecordingPageChannel::Call> RecordingPageChannel::CallsOf(
    const std::string& method) const {
  std::vector<Call> out;
  for (const Call& c : Calls())
    if (c.method == method) out.push_back(c);
  return out;
}

void RecordingPageChannel::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_calls.clear();
}

bool RecordingPageChannel::WaitFor(const std::function<bool(const std::vector<Call>&)>& pred,
                                   DWORD timeoutMs) {
  // Each check gets a fresh copy with the mutex free, so recording goes on while pred looks.
  return PumpUntil([&] { return pred(Calls()); }, timeoutMs);
}

std::vector<nlohmann::json> InputEvents(const std::vector<RecordingPageChannel::Call>& calls,
                                        const std::string& type) {
  std::vector<nlohmann::json> out;
  // The method is tested first because value() throws on anything but an object, and "focus"
  // carries a bare bool, "shown" a null.
  for (const auto& c : calls)
    if ((c.method == "Input.dispatchMouseEvent" || c.method == "Input.dispatchKeyEvent") &&
        c.params.value("type", std::string()) == type)
      out.push_back(c.params);
  return out;
}

namespace {
// With the client area's corner at screen (100, 50), the point (10, 20) becomes (110, 70).
POINT ToScreen(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}
}  // namespace

void MoveMouseTo(HWND window, int x, int y) {
  POINT p = ToScreen(window, x, y);
  SystemInput::MoveTo(p.x, p.y);
}

void ClickAt(HWND window, int x, int y, DWORD buttonDown, DWORD buttonUp) {
  POINT p = ToScreen(window, x, y);
  SystemInput::Click(p.x, p.y, buttonDown, buttonUp);
}
