// The runtime's UI thread ends when asked, and a thread held in a callback for ever does
// not hold up the caller (the process's end) past the bound; delayed tasks run there in
// time order and not once it has stopped; a call opened to tasks runs those posted during
// its blocking send inside that send, and only such a call.
#include "cef/runtime/base/UiThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace {

// A window of the test's thread that the UI thread sends kAsk to. Its handler does what
// a client's handler must never do, waits for the UI thread, but only for a while: to see
// whether what it posts runs inside the send that waits for it.
constexpr UINT kAsk = WM_APP + 7;
struct Probe {
  UiThread* ui;
  HANDLE ran;
  std::atomic<bool> sending{false};
  std::mutex lock;
  std::vector<std::pair<int, bool>> runs;  // task, whether the send was still waiting
};

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kAsk) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Probe* p = reinterpret_cast<Probe*>(lParam);
  for (int n = 1; n <= 2; ++n)
    p->ui->Post([p, n] {
      std::lock_guard<std::mutex> guard(p->lock);
      p->runs.push_back({n, p->sending.load()});
      if (n == 2) SetEvent(p->ran);
    });
  return WaitForSingleObject(p->ran, 1000) == WAIT_OBJECT_0;
}

// Runs the test thread's messages until done is set.
bool PumpUntil(HANDLE done) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (GetTickCount64() < deadline) {
    if (MsgWaitForMultipleObjects(1, &done, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) return true;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  return false;
}

TEST(UiThreadTest, OnlyACallOpenedToTasksRunsThosePostedDuringItsBlockingSendInsideIt) {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = ProbeProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VarnholtUiThreadProbe";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(nullptr, hwnd);
  UiThread ui;
  ASSERT_TRUE(ui.Start());
  Probe probe;
  probe.ui = &ui;
  probe.ran = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE sent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  // The last round: once the call has returned, a send is closed to them again.
  for (bool open : {false, true, false}) {
    SCOPED_TRACE(open ? "opened" : "not opened");
    ResetEvent(probe.ran);
    ResetEvent(sent);
    {
      std::lock_guard<std::mutex> guard(probe.lock);
      probe.runs.clear();
    }
    std::atomic<LRESULT> answer{-1};
    ASSERT_TRUE(ui.Post([&, open] {
      auto send = [&] {
        probe.sending = true;
        answer = SendMessageW(hwnd, kAsk, 0, reinterpret_cast<LPARAM>(&probe));
        probe.sending = false;
      };
      if (open)
        ui.CallOpenToTasks(send);
      else
        send();
      SetEvent(sent);
    }));
    ASSERT_TRUE(PumpUntil(sent));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.ran, 10000));
    EXPECT_EQ(open ? 1 : 0, answer.load());
    std::lock_guard<std::mutex> guard(probe.lock);
    EXPECT_EQ((std::vector<std::pair<int, bool>>{{1, open}, {2, open}}), probe.runs);
  }
  EXPECT_TRUE(ui.Stop());
  DestroyWindow(hwnd);
  CloseHandle(sent);
  CloseHandle(probe.ran);
}

TEST(UiThreadTest, StopRunsWhatIsQueuedAndABlockedThreadHoldsItUpOnlyUntilTheBound) {
  {
    UiThread ui;
    ASSERT_TRUE(ui.Start());
    std::atomic<int> ran{0};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui.Post([&] { ++ran; }));
    EXPECT_TRUE(ui.Stop());
    EXPECT_EQ(ran.load(), 3);
    EXPECT_FALSE(ui.Post([] {})) << "a stopped thread takes no more work";
  }
  static UiThread held;  // outlives its thread, which is left running
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(held.Start());
  ASSERT_TRUE(held.Post([release] { WaitForSingleObject(release, INFINITE); }));
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(held.Stop(500));
  const ULONGLONG waited = GetTickCount64() - start;
  EXPECT_GE(waited, 450u);
  EXPECT_LT(waited, 5000u);
  SetEvent(release);
}

TEST(UiThreadTest, DelayedTasksRunOnTheThreadInTheOrderOfTheirTimesAndNotAfterStop) {
  UiThread ui;
  ASSERT_TRUE(ui.Start());
  std::mutex lock;
  std::vector<int> order;
  std::atomic<bool> onThread{true};
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  const ULONGLONG start = GetTickCount64();
  std::atomic<ULONGLONG> firstAt{0};
  auto record = [&](int n) {
    return [&, n] {
      if (!ui.IsCurrent()) onThread = false;
      if (n == 1) firstAt = GetTickCount64() - start;
      std::lock_guard<std::mutex> guard(lock);
      order.push_back(n);
      if (n == 2) SetEvent(done);
    };
  };
  ASSERT_TRUE(ui.PostDelayed(record(2), 300));
  ASSERT_TRUE(ui.PostDelayed(record(1), 100));
  ASSERT_TRUE(ui.Post(record(0)));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 10000));
  EXPECT_TRUE(onThread);
  EXPECT_GE(firstAt.load(), 90u) << "not before its time";
  {
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), order);
  }
  // One still to come when the thread stops never runs.
  std::atomic<bool> late{false};
  ASSERT_TRUE(ui.PostDelayed([&] { late = true; }, 200));
  EXPECT_TRUE(ui.Stop());
  Sleep(400);
  EXPECT_FALSE(late);
  EXPECT_FALSE(ui.PostDelayed([] {}, 10));
  CloseHandle(done);
}

}  // namespace
