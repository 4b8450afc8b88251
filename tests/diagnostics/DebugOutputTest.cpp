#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/DebugOutput.h"

namespace {

struct Recorder {
  std::mutex lock;
  std::vector<std::wstring> lines;
  static void Sink(const wchar_t* line, void* self) {
    Recorder* r = static_cast<Recorder*>(self);
    std::lock_guard<std::mutex> hold(r->lock);
    r->lines.push_back(line);
  }
};

}  // namespace

TEST(DebugOutput, FragmentsMakeOneLinePerThreadAndOnlyCompleteLinesReachTheSink) {
  Recorder r;
  DebugOutput::SetSink(&Recorder::Sink, &r);
  // The program's guards write "where" and ": failed\n" in two calls.
  DebugOutput::Write(L"SimpleHandler::OnLoadError");
  std::thread other([] { DebugOutput::Write(L"other thread\r\n"); });
  other.join();
  DebugOutput::Write(L": failed\n");
  DebugOutput::Write(L"two\nlines\n");
  DebugOutput::Write(L"unfinished");
  DebugOutput::Write(nullptr);
  DebugOutput::SetSink(nullptr, nullptr);
  // Forwarding has ended: the unfinished fragment and later lines go to the debugger only.
  DebugOutput::Write(L" and more\n");
  EXPECT_EQ(r.lines, (std::vector<std::wstring>{L"other thread", L"SimpleHandler::OnLoadError: failed",
                                                 L"two", L"lines"}));
}

TEST(DebugOutput, AFragmentWithoutALineBreakIsPassedOnAtItsBound) {
  Recorder r;
  DebugOutput::SetSink(&Recorder::Sink, &r);
  DebugOutput::Write(std::wstring(DebugOutput::kMaxPendingChars + 10, L'y').c_str());
  DebugOutput::Write(L"\n");
  DebugOutput::SetSink(nullptr, nullptr);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0].size(), DebugOutput::kMaxPendingChars);
  EXPECT_EQ(r.lines[1], std::wstring(10, L'y'));
}
