// The runtime's UI thread ends when asked, and a thread held in a callback for ever does
// not hold up the caller (the process's end) past the bound.
#include "cef/runtime/UiThread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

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

}  // namespace
