// The runtime's UI thread ends when asked, and a thread held in a callback for ever does
// not hold up the caller (the process's end) past the bound; delayed tasks run there in
// time order and not once it has stopped.
#include "cef/runtime/UiThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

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
