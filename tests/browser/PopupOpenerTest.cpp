// Which pop-ups reach the shell, how often, on which thread, and what the debugger hears
// of the rest.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "browser/PopupGate.h"
#include "browser/PopupOpener.h"
#include "browser/ShellQueue.h"

namespace {

using Verdict = PopupGate::Verdict;

TEST(PopupGateTest, OnlyGesturesOpenAndAFewAtATimePerBrowser) {
  struct Row {
    const char* what;
    int browser;
    bool gesture;
    int64_t atMs;
    Verdict expected;
  };
  const int64_t refill = PopupGate::kRefillMs;
  // The rows share one gate and run in order, so each verdict rests on what the rows above used
  // up, and inserting or moving one can change those after it. Browser 1 spends its three openings
  // at 0, 10 and 20 ms; the one that comes back at kRefillMs is counted from the first of them,
  // not from the last or from the refusal at 30.
  const Row rows[] = {
      {"no gesture", 1, false, 0, Verdict::NoGesture},
      {"no gesture uses nothing up", 1, false, 0, Verdict::NoGesture},
      {"first", 1, true, 0, Verdict::Open},
      {"second", 1, true, 10, Verdict::Open},
      {"third", 1, true, 20, Verdict::Open},
      {"over the burst", 1, true, 30, Verdict::OverLimit},
      {"another browser has its own", 2, true, 40, Verdict::Open},
      {"just before one comes back", 1, true, refill - 1, Verdict::OverLimit},
      {"one back after a period", 1, true, refill, Verdict::Open},
      {"only one", 1, true, refill + 1, Verdict::OverLimit},
      {"a time that goes back counts as none", 1, true, 5, Verdict::OverLimit},
      {"a long pause saves up only the burst", 1, true, 100 * refill, Verdict::Open},
      {"  second after the pause", 1, true, 100 * refill, Verdict::Open},
      {"  third after the pause", 1, true, 100 * refill, Verdict::Open},
      {"  and no more", 1, true, 100 * refill, Verdict::OverLimit},
      {"no gesture is refused as such even at the limit", 1, false, 100 * refill, Verdict::NoGesture},
  };
  PopupGate gate;
  for (const Row& row : rows) {
    EXPECT_EQ(gate.Decide(row.browser, row.gesture, row.atMs), row.expected) << row.what;
  }
  // Browser 1 has just used up its burst at this same time, so an opening now can only come from
  // its record having been dropped, not from time passing.
  gate.Forget(1);
  EXPECT_EQ(gate.Decide(1, true, 100 * refill), Verdict::Open) << "a forgotten browser starts afresh";
}

// Records the shell's calls and the debugger's lines.
struct Recorder {
  // The shell function runs on another thread than the test's, so both callbacks fill the vectors
  // under this lock. The tests read opened and threads without it, which is sound only after
  // WaitUntilOpened has returned true.
  std::mutex lock;
  std::vector<std::wstring> opened;
  std::vector<DWORD> threads;
  std::vector<std::wstring> lines;

  // The callbacks capture this, so the Recorder must outlive the opener; the tests declare it
  // first for that reason.
  PopupOpener Opener(PopupOpener::ClockFn clock = nullptr) {
    return PopupOpener(
        [this](HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
          std::lock_guard<std::mutex> guard(lock);
          opened.push_back(file);
          threads.push_back(GetCurrentThreadId());
          // ShellExecute reports success with a value above 32, so 42 stands for a launch that
          // worked.
          return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
        },
        [this](LPCWSTR line) {
          std::lock_guard<std::mutex> guard(lock);
          lines.push_back(line);
        },
        std::move(clock));
  }
};

// The number makes each address distinct, so the order of opening can be checked, and it sits in
// the query, so a line that leaves the query out can be told from one that does not.
std::wstring Url(int n) { return L"https://game.example/news?n=" + std::to_wstring(n); }

void ExpectOneLineEach(const std::vector<std::wstring>& lines, const wchar_t* reason) {
  for (const std::wstring& line : lines) {
    // back() on an empty string is undefined, so this has to stop the helper first. It leaves only
    // the helper, not the calling test.
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), L'\n');
    EXPECT_EQ(line.find(L'\n'), line.size() - 1) << "one line each";
    EXPECT_NE(line.find(reason), std::wstring::npos) << "names why: " << line.c_str();
  }
}

TEST(PopupOpenerTest, APageLoopingWithoutAGestureOpensNothingAndIsReportedAtAReadingPace) {
  Recorder record;
  // The pace's own clock: a loaded machine's slow loop or late tick count changes nothing.
  int64_t nowMs = 1000;
  // The clock reads nowMs by reference, so the test moves time by changing the variable, which
  // must outlive the opener.
  PopupOpener opener = record.Opener([&nowMs] { return nowMs; });
  for (int i = 0; i < 300; ++i) EXPECT_FALSE(opener.Open(1, Url(i), false));
  // Waits before looking at opened, so that an address wrongly passed to the shell would have had
  // time to show up.
  ASSERT_TRUE(opener.WaitUntilOpened(5000));
  EXPECT_TRUE(record.opened.empty());
  ASSERT_EQ(record.lines.size(), static_cast<size_t>(PopupOpener::kRefusalLineBurst));
  ExpectOneLineEach(record.lines, L"not asked for by the user");
  // The address is in the line, without its query.
  EXPECT_NE(record.lines[0].find(L"https://game.example/news\n"), std::wstring::npos) << record.lines[0].c_str();

  // Not before the pace allows a line again; then it carries the count of those held back.
  nowMs += PopupOpener::kRefusalLineRefillMs - 1;
  // One millisecond short of the period, so this refusal adds no line. The lines are checked right
  // after Open returns, so a refusal has to be reported before that.
  opener.Open(1, Url(300), false);
  ASSERT_EQ(record.lines.size(), static_cast<size_t>(PopupOpener::kRefusalLineBurst));
  nowMs += 1;
  opener.Open(1, Url(301), false);
  ASSERT_EQ(record.lines.size(), static_cast<size_t>(PopupOpener::kRefusalLineBurst) + 1);
  // Addresses 0 to 300 make 301 refusals before this one. The first kRefusalLineBurst had lines of
  // their own; the others, including the one a millisecond early, are the count carried here.
  const int held = 301 - PopupOpener::kRefusalLineBurst;
  EXPECT_NE(record.lines.back().find(L"and " + std::to_wstring(held) + L" more refused"), std::wstring::npos)
      << record.lines.back().c_str();
  ExpectOneLineEach(record.lines, L"not asked for by the user");
}

TEST(PopupOpenerTest, GesturesOverTheLimitOpenOnlyTheLimitInOrderOffTheCallersThread) {
  Recorder record;
  PopupOpener opener = record.Opener();
  const int asked = PopupGate::kBurst + 2;
  int accepted = 0;
  // Open's bool adds 1 for each address accepted, so the sum is the number let through.
  for (int i = 0; i < asked; ++i) accepted += opener.Open(7, Url(i), true);
  EXPECT_EQ(accepted, PopupGate::kBurst);
  ASSERT_TRUE(opener.WaitUntilOpened(5000));
  ASSERT_EQ(record.opened.size(), static_cast<size_t>(PopupGate::kBurst));
  for (int i = 0; i < PopupGate::kBurst; ++i) {
    EXPECT_EQ(record.opened[i], Url(i));
    EXPECT_NE(record.threads[i], GetCurrentThreadId());
  }
  // Two were asked for beyond the burst, and each refusal gets its own line, which needs a
  // kRefusalLineBurst of at least 2.
  ASSERT_EQ(record.lines.size(), 2u);
  ExpectOneLineEach(record.lines, L"too many at once");
}

// What the notice names: where the address really goes, never what a look-alike puts
// before it.
TEST(PopupOpenerTest, TheHostShownIsTheOneTheAddressGoesTo) {
  // With ".evil.example" this makes 73 characters, which must stay above kMaxHostChars for the row
  // to test shortening. The front is cut and the end kept, because the end of a host name tells
  // whose it is; the ellipsis takes one place, hence kMaxHostChars - 1.
  const std::wstring longName(60, L'a');
  struct Row {
    std::wstring url;
    std::wstring shown;
  };
  // A port is dropped only when it is the default of the address's own scheme: 443 goes from https
  // but stays on http.
  const Row rows[] = {
      {L"https://game.example/news?n=1", L"game.example"},
      {L"HTTP://127.0.0.1:8453/x", L"127.0.0.1:8453"},
      {L"https://game.example:443/", L"game.example"},
      {L"http://game.example:443/", L"game.example:443"},
      {L"https://game.example@evil.example/login", L"evil.example"},
      {L"https://game.example:pw@evil.example/", L"evil.example"},
      {L"https://[::1]:8443/?t=1", L"[::1]:8443"},
      {L"https://" + longName + L".evil.example/", L"\u2026" + (longName + L".evil.example").substr(
                                                                 longName.size() + 13 - (PopupOpener::kMaxHostChars - 1))},
      {L"javascript:alert(1)", L""},
      {L"file:///C:/Windows/System32/calc.exe", L""},
      {L"", L""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(PopupOpener::HostToShow(row.url), row.shown) << std::string(row.url.begin(), row.url.end());
    EXPECT_LE(PopupOpener::HostToShow(row.url).size(), PopupOpener::kMaxHostChars);
  }
}

TEST(PopupOpenerTest, OnlyPlainWebAddressesOfABoundedLengthReachTheShell) {
  // 21 characters. Padding it with kMaxAddressChars - 21 letters gives exactly the longest address
  // accepted, and one letter more the shortest refused for length.
  const std::wstring host = L"https://game.example/";
  struct Row {
    std::wstring url;
    bool web;
  };
  const Row rows[] = {
      {L"https://game.example/news?n=1", true},
      {L"HTTP://game.example", true},
      {host + std::wstring(PopupOpener::kMaxAddressChars - host.size(), L'a'), true},
      {host + std::wstring(PopupOpener::kMaxAddressChars - host.size() + 1, L'a'), false},
      {host + std::wstring(100 * 1024, L'a'), false},
      // A quote ends the shell's quoting; a backslash at the end swallows its closing quote.
      {L"https://game.example/\"a\" --flag", false},
      {L"https://game.example/\"", false},
      {L"https://game.example/x\\", false},
      {L"https://game.example/x\\y", true},
      {L"https://game.example/a b", false},
      {L"https://game.example/\ta", false},
      {L"https://game.example/\x85", false},
      {L" https://game.example/", false},
      {L"javascript:alert(1)", false},
      {L"file:///C:/Windows/notepad.exe", false},
      {L"ms-settings:privacy", false},
      {L"https://", false},
      {L"", false},
  };
  // Cut to 60 characters with the full size beside it, so a failure on the 100 KB row stays
  // readable.
  for (const Row& row : rows)
    EXPECT_EQ(PopupOpener::IsWebAddress(row.url), row.web) << row.url.substr(0, 60).c_str() << " (" << row.url.size() << ")";
}

TEST(ShellQueueTest, OneCallAtATimeABoundedQueueAndNoWaitForAHungShell) {
  // Manual-reset: once set, it lets the running call and all the queued ones through without being
  // signalled again.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> running{0}, mostAtOnce{0};
  std::mutex lock;
  std::vector<std::wstring> order;
  {
    ShellQueue queue([&](HWND, LPCWSTR, LPCWSTR file, LPCWSTR, LPCWSTR, INT) {
      int now = ++running;
      if (now > mostAtOnce) mostAtOnce = now;
      WaitForSingleObject(release, 10000);  // a shell that takes its time
      {
        std::lock_guard<std::mutex> guard(lock);
        order.push_back(file);
      }
      --running;
      // Null is a failure by ShellExecute's convention, so the queue must go on to the next
      // address after a failed launch too.
      return static_cast<HINSTANCE>(nullptr);
    });
    const ULONGLONG start = GetTickCount64();
    ASSERT_TRUE(queue.Open(Url(0)));
    // The first is taken by the worker; then kMaxWaiting wait and the rest are refused.
    for (int i = 0; i < 200 && running == 0; ++i) Sleep(10);
    ASSERT_EQ(running.load(), 1);
    int queued = 0;
    for (int i = 1; i <= static_cast<int>(ShellQueue::kMaxWaiting) + 5; ++i) queued += queue.Open(Url(i));
    EXPECT_EQ(queued, static_cast<int>(ShellQueue::kMaxWaiting));
    // Each shell call holds for up to ten seconds while release is unset, so an Open that waited
    // for one would overrun this limit.
    EXPECT_LT(GetTickCount64() - start, 5000u) << "Open waited for the shell";
    EXPECT_FALSE(queue.WaitIdle(100));

    SetEvent(release);
    ASSERT_TRUE(queue.WaitIdle(10000));
    EXPECT_EQ(mostAtOnce.load(), 1);
    // Those that waited plus the one the worker had already taken.
    ASSERT_EQ(order.size(), ShellQueue::kMaxWaiting + 1);
    for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], Url(static_cast<int>(i)));

    // A shell call that hangs does not hold up the queue's owner going away.
    ResetEvent(release);
    ASSERT_TRUE(queue.Open(Url(99)));
    // Makes sure the call is inside the shell function, blocked on release, before the queue goes
    // out of scope.
    for (int i = 0; i < 200 && running == 0; ++i) Sleep(10);
  }
  SetEvent(release);
  // The shell function uses release, lock, order and running by reference and may outlast the
  // queue. They are therefore declared outside its scope, and the event is closed only after this
  // wait for the call to end.
  for (int i = 0; i < 500 && running != 0; ++i) Sleep(10);
  CloseHandle(release);
}

}  // namespace
