#include <windows.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/DebugOutput.h"
#include "diagnostics/LogLine.h"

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

TEST(DebugOutput, ALinePastItsBoundIsCutAndMarkedAndNeverContinuedAsNewLines) {
  Recorder r;
  DebugOutput::SetSink(&Recorder::Sink, &r);
  // Written in pieces, as a caller may: the secret lies far past the bound.
  DebugOutput::Write(L"pop-up https://host/");
  DebugOutput::Write(std::wstring(DebugOutput::kMaxPendingChars, L'y').c_str());
  DebugOutput::Write(L"?ticket=SECRET and more text");
  DebugOutput::Write(L" still the same line\nnext\n");
  DebugOutput::SetSink(nullptr, nullptr);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_LE(r.lines[0].size(), LogLine::kMaxChars + 1);
  EXPECT_EQ(r.lines[0].back(), L'\u2026');
  EXPECT_EQ(r.lines[0].find(L"SECRET"), std::wstring::npos);
  EXPECT_EQ(r.lines[1], L"next");
}

namespace {
std::vector<std::wstring> g_debugger;
void RecordDebugger(LPCWSTR text) { g_debugger.push_back(text); }
}  // namespace

TEST(DebugOutput, TheDebuggerGetsTheCleanedLineAndNothingBeforeItsBreak) {
  g_debugger.clear();
  DebugOutput::SetDebugger(&RecordDebugger);
  DebugOutput::Write(L"refused https://u:pw@host/p?ticket=SECRET");
  EXPECT_TRUE(g_debugger.empty()) << "a fragment went out before its line was whole";
  DebugOutput::Write(L"#f from C:\\Users\\bob\\AppData\r\n");
  DebugOutput::SetDebugger(nullptr);
  EXPECT_EQ(g_debugger, (std::vector<std::wstring>{L"refused https://host/p from %USERPROFILE%\\AppData\n"}));
}
