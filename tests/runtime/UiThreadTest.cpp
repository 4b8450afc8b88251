// The runtime's UI thread ends when asked, and a thread held in a callback for ever does
// not hold up the caller (the process's end) past the bound; delayed tasks run there in
// time order and not once it has stopped; a call opened to asked tasks runs those another
// thread asks for during its blocking send inside that send, and only such a call, while
// the runtime's own tasks (an engine's events) wait until it returns; a wait for the
// thread answers what it sends meanwhile.
#include "cef/runtime/base/UiThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A window of the test's thread that the UI thread sends kAsk to. Its handler does what
// a client's handler must never do, waits for the UI thread, but only for a while: to see
// whether what it posts runs inside the send that waits for it.
constexpr UINT kAsk = WM_APP + 7;
struct Probe {
  UiThread* ui;
  std::vector<bool> asked;  // what the handler posts, in order: asked or the runtime's own
  HANDLE askedRan;          // every asked one has run
  HANDLE allRan;
  std::atomic<bool> sending{false};
  std::mutex lock;
  std::vector<std::pair<int, bool>> runs;  // task, whether the send was still waiting
};

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != kAsk) return DefWindowProcW(hwnd, msg, wParam, lParam);
  Probe* p = reinterpret_cast<Probe*>(lParam);
  for (int n = 1; n <= static_cast<int>(p->asked.size()); ++n) {
    auto task = [p, n] {
      std::lock_guard<std::mutex> guard(p->lock);
      p->runs.push_back({n, p->sending.load()});
      size_t askedRuns = 0;
      for (const auto& run : p->runs) askedRuns += p->asked[run.first - 1];
      if (askedRuns == static_cast<size_t>(std::count(p->asked.begin(), p->asked.end(), true))) SetEvent(p->askedRan);
      if (p->runs.size() == p->asked.size()) SetEvent(p->allRan);
    };
    if (p->asked[n - 1])
      p->ui->PostAsked(task);
    else
      p->ui->Post(task);
  }
  return WaitForSingleObject(p->askedRan, 1000) == WAIT_OBJECT_0;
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

struct ProbeWindow {
  HWND hwnd = nullptr;
  ProbeWindow() {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = ProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"VarnholtUiThreadProbe";
    RegisterClassW(&wc);
    hwnd = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  }
  ~ProbeWindow() { DestroyWindow(hwnd); }
};

// Rounds on one UI thread: the call opened or not, what the test's thread posts while
// the UI thread's send waits for it, and which of those ran inside the send.
TEST(UiThreadTest, OnlyACallOpenedToAskedTasksRunsThoseAskedDuringItsBlockingSendInsideIt) {
  ProbeWindow window;
  ASSERT_NE(nullptr, window.hwnd);
  UiThread ui;
  ASSERT_TRUE(ui.Start());
  Probe probe;
  probe.ui = &ui;
  probe.askedRan = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  probe.allRan = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE sent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  struct Round {
    const char* name;
    bool open;
    std::vector<bool> asked;
    std::vector<std::pair<int, bool>> runs;
  };
  const Round rounds[] = {
      {"not opened", false, {true, true}, {{1, false}, {2, false}}},
      {"opened", true, {true, true}, {{1, true}, {2, true}}},
      // An engine's event for the very page whose callback is on the stack: it waits for
      // the callback, and the asked task posted after it still runs inside the send.
      {"opened, an engine event first", true, {false, true}, {{2, true}, {1, false}}},
      // Once the call has returned, a send is closed to them again.
      {"not opened after", false, {true, true}, {{1, false}, {2, false}}},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.name);
    ResetEvent(probe.askedRan);
    ResetEvent(probe.allRan);
    ResetEvent(sent);
    {
      std::lock_guard<std::mutex> guard(probe.lock);
      probe.runs.clear();
      probe.asked = round.asked;
    }
    std::atomic<LRESULT> answer{-1};
    const bool open = round.open;
    HWND hwnd = window.hwnd;
    ASSERT_TRUE(ui.Post([&, open, hwnd] {
      auto send = [&] {
        probe.sending = true;
        answer = SendMessageW(hwnd, kAsk, 0, reinterpret_cast<LPARAM>(&probe));
        probe.sending = false;
      };
      if (open)
        ui.CallOpenToAsked(send);
      else
        send();
      SetEvent(sent);
    }));
    ASSERT_TRUE(PumpUntil(sent));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.allRan, 10000));
    EXPECT_EQ(open ? 1 : 0, answer.load()) << "the asked tasks ran while the send waited";
    std::lock_guard<std::mutex> guard(probe.lock);
    EXPECT_EQ(round.runs, probe.runs);
  }
  EXPECT_TRUE(ui.Stop());
  CloseHandle(sent);
  CloseHandle(probe.askedRan);
  CloseHandle(probe.allRan);
}

// The caller's thread owns a window the task sends to: a wait that did not answer sent
// messages would never end.
TEST(UiThreadTest, RunAndWaitAnswersWhatTheTaskSendsAndGivesUpAtItsBound) {
  ProbeWindow window;
  ASSERT_NE(nullptr, window.hwnd);
  UiThread ui;
  ASSERT_TRUE(ui.Start());
  LRESULT answer = 0;
  bool onThread = false;
  Probe probe;  // asks for nothing: its handler answers at once
  probe.ui = &ui;
  probe.askedRan = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HWND hwnd = window.hwnd;
  EXPECT_TRUE(ui.RunAndWait([&] {
    onThread = ui.IsCurrent();
    answer = SendMessageW(hwnd, kAsk, 0, reinterpret_cast<LPARAM>(&probe));
  }, 10000));
  EXPECT_TRUE(onThread);
  EXPECT_EQ(1, answer);

  // A task that outlasts the bound: false at the bound, and it still runs to its end.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  const ULONGLONG start = GetTickCount64();
  EXPECT_FALSE(ui.RunAndWait([finished] {
    Sleep(300);
    *finished = true;
  }, 50));
  EXPECT_LT(GetTickCount64() - start, 250u);
  EXPECT_TRUE(ui.Stop());
  EXPECT_TRUE(*finished);
  EXPECT_FALSE(ui.RunAndWait([] {})) << "a stopped thread runs nothing";
  CloseHandle(probe.askedRan);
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

// A UI thread that does not keep up holds back whoever posts with PostOrWait once the
// bound is reached, and loses none of it; what may be dropped is dropped, and counted,
// only then; the runtime's own and asked tasks are never refused for it; and a producer
// still waiting when the thread stops gives up.
TEST(UiThreadTest, ABusyThreadHoldsItsProducerBackAtTheBoundAndDropsOnlyWhatMayBeDropped) {
  UiThread ui;
  ASSERT_TRUE(ui.Start());
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(ui.Post([release] { WaitForSingleObject(release, INFINITE); }));
  const int total = static_cast<int>(UiThread::kMaxQueuedTasks) + 50;
  std::mutex lock;
  std::vector<int> ran;
  std::atomic<int> posted{0};
  std::thread producer([&] {
    for (int i = 0; i < total; ++i) {
      ui.PostOrWait([&, i] {
        std::lock_guard<std::mutex> guard(lock);
        ran.push_back(i);
      }, 100);
      ++posted;
    }
  });
  for (int i = 0; i < 1000 && posted < static_cast<int>(UiThread::kMaxQueuedTasks); ++i) Sleep(10);
  Sleep(200);
  EXPECT_EQ(posted.load(), static_cast<int>(UiThread::kMaxQueuedTasks)) << "the producer was not held at the bound";
  EXPECT_FALSE(ui.PostUnlessFull([] {}, 100));
  EXPECT_EQ(ui.DroppedForBound(), 1u);
  std::atomic<bool> ownRan{false};
  EXPECT_TRUE(ui.Post([&] { ownRan = true; })) << "the runtime's own work is never refused for the bound";
  EXPECT_TRUE(ui.PostAsked([] {}));
  SetEvent(release);
  producer.join();
  ASSERT_TRUE(ui.RunAndWait([] {}, 10000));
  {
    std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(ran.size(), static_cast<size_t>(total)) << "held back, not lost";
    for (int i = 0; i < total; ++i) ASSERT_EQ(ran[i], i) << "out of order at " << i;
  }
  EXPECT_TRUE(ownRan);
  // The bytes bound as well: one task as large as all of it still goes in alone.
  ResetEvent(release);
  ASSERT_TRUE(ui.Post([release] { WaitForSingleObject(release, INFINITE); }));
  EXPECT_TRUE(ui.PostUnlessFull([] {}, UiThread::kMaxQueuedBytes + 1));
  EXPECT_FALSE(ui.PostUnlessFull([] {}, 1));
  EXPECT_EQ(ui.DroppedForBound(), 2u);
  SetEvent(release);
  ASSERT_TRUE(ui.RunAndWait([] {}, 10000));
  EXPECT_TRUE(ui.PostUnlessFull([] {}, 1)) << "room again once the thread has caught up";
  EXPECT_TRUE(ui.Stop());
  CloseHandle(release);

  static UiThread held;  // outlives its thread, which is left running
  HANDLE hold = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(held.Start());
  ASSERT_TRUE(held.Post([hold] { WaitForSingleObject(hold, INFINITE); }));
  for (size_t i = 0; i < UiThread::kMaxQueuedTasks; ++i) ASSERT_TRUE(held.PostOrWait([] {}, 1));
  std::atomic<int> lastPost{-1};
  std::thread waiting([&] { lastPost = held.PostOrWait([] {}, 1) ? 1 : 0; });
  Sleep(200);
  EXPECT_EQ(lastPost.load(), -1) << "not held at the bound";
  EXPECT_FALSE(held.Stop(300));
  waiting.join();
  EXPECT_EQ(lastPost.load(), 0) << "a producer waiting for a stopped thread gives up";
  SetEvent(hold);
}

}  // namespace
