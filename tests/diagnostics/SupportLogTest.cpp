#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/DebugOutput.h"
#include "diagnostics/SupportLog.h"
#include "TextFile.h"

namespace {

// A fresh folder of the test's own under the prefix's temp folder: process ids come
// again in a later run, so what an earlier run left there goes first.
std::wstring ScratchFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"varnholt-supportlog-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW((folder + L"\\" + found.cFileName).c_str());
    } while (FindNextFileW(find, &found));
    FindClose(find);
  }
  return folder;
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::istringstream in(TextFile::ReadAll(path));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

uint64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  return names;
}

// Writes and waits for a program of the test's own; its exit code, or STILL_ACTIVE.
struct Program {
  PROCESS_INFORMATION pi{};
  bool Start(std::wstring line) {
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    return CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
  }
  DWORD WaitExit(DWORD ms) {
    if (!pi.hProcess || WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Program() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
};

// The folder of this test program, where the build puts its helper.
std::wstring ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder(path, n);
  return folder.substr(0, folder.find_last_of(L"\\/"));
}

size_t CountOf(const std::string& text, char c) {
  size_t n = 0;
  for (char x : text) n += x == c;
  return n;
}

void ToLog(const wchar_t* line, void* log) { static_cast<SupportLog*>(log)->Write(line); }

constexpr LogBudget::Limits kNoBudget = {1000000, 1000000, 1000000000, 1000000000};

HANDLE NewEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// A file that does not answer: its first write is held until the test releases it, as
// behind a scanner, a slow disk or another client stuck in WriteFile.
class HeldAppender : public LogAppender {
 public:
  HANDLE entered = NewEvent();
  HANDLE release = NewEvent();
  ~HeldAppender() override {
    CloseHandle(entered);
    CloseHandle(release);
  }
  void Append(const std::vector<std::string>& lines, std::vector<bool>& written) override {
    SetEvent(entered);
    WaitForSingleObject(release, INFINITE);
    for (const std::string& line : lines) text += line;
    written.assign(lines.size(), true);
  }
  std::string text;  // the writer thread's; read once it is flushed
};

}  // namespace

TEST(SupportLog, ALineHasTheTimeTheThreadAndTheRedactedTextInUtf8) {
  const std::wstring path = ScratchFolder(L"format") + L"\\varnholt.log";
  {
    SupportLog log(path);
    log.Write(L"进入游戏 https://player:pw@host/vrhd/game/?client=2&ticket=T0PSECRET#s");
    log.Write(L"forged\r\n2000-01-01 00:00:00.000 [1] line");
  }
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u) << TextFile::ReadAll(path);
  const std::regex stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} \[(\d+)\] (.*)$)");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[0], m, stamp)) << lines[0];
  EXPECT_EQ(std::stoul(m[1].str()), GetCurrentThreadId());
  EXPECT_EQ(m[2].str(), "\xE8\xBF\x9B\xE5\x85\xA5\xE6\xB8\xB8\xE6\x88\x8F https://host/vrhd/game/");
  // A line break inside the text cannot start a line of its own.
  ASSERT_TRUE(std::regex_match(lines[1], m, stamp)) << lines[1];
  EXPECT_EQ(m[2].str(), "forged??2000-01-01 00:00:00.000 [1] line");
  EXPECT_EQ(TextFile::ReadAll(path).find("T0PSECRET"), std::string::npos);
}

TEST(SupportLog, AtItsLimitTheFileBecomesThePreviousOneAndAtMostTwoStay) {
  const std::wstring folder = ScratchFolder(L"rotation");
  const std::wstring path = folder + L"\\varnholt.log";
  const std::wstring previous = SupportLog::PreviousPath(path);
  EXPECT_EQ(previous, folder + L"\\varnholt.1.log");
  constexpr uint64_t kLimit = 2000;
  SupportLog log(path, kLimit);
  // About 70 bytes a line: three rotations' worth.
  for (int i = 0; i < 100; ++i) log.Write(L"line " + std::to_wstring(i) + L" of the rotation test");
  ASSERT_TRUE(log.Flush());

  std::vector<std::wstring> files = FilesIn(folder);
  EXPECT_EQ(files.size(), 2u);
  EXPECT_LE(SizeOf(path), kLimit);
  EXPECT_LE(SizeOf(previous), kLimit);
  EXPECT_GT(SizeOf(previous), kLimit / 2);
  // The newest line ends the current file, and the previous one runs on into it.
  const std::vector<std::string> current = Lines(path), before = Lines(previous);
  ASSERT_FALSE(current.empty());
  ASSERT_FALSE(before.empty());
  EXPECT_NE(current.back().find("line 99 of"), std::string::npos) << current.back();
  const auto number = [](const std::string& line) {
    const size_t at = line.find("] line ");
    return std::stoi(line.substr(at + 7));
  };
  EXPECT_EQ(number(before.back()) + 1, number(current.front()));
  // The oldest lines are gone.
  EXPECT_GT(number(before.front()), 0);
  EXPECT_TRUE(log.Mentions(L"line 99 of"));
  EXPECT_TRUE(log.Mentions(L"line " + std::to_wstring(number(before.front())) + L" of"));
  EXPECT_FALSE(log.Mentions(L"line 0 of"));
}

TEST(SupportLog, AnOverlongLineIsCutAndLinesFromManyThreadsStayWhole) {
  const std::wstring path = ScratchFolder(L"threads") + L"\\varnholt.log";
  {
    SupportLog log(path);
    log.Write(std::wstring(SupportLog::kMaxLineChars * 3, L'x'));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&log, t] {
        for (int i = 0; i < 50; ++i) log.Write(L"thread " + std::to_wstring(t) + L" line " + std::to_wstring(i));
      });
    }
    for (std::thread& t : threads) t.join();
  }
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_LT(lines[0].size(), SupportLog::kMaxLineChars + 64);
  EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "\xE2\x80\xA6");  // the cut is marked
  const std::regex whole(R"(^.{23} \[\d+\] thread \d line \d+$)");
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_TRUE(std::regex_match(lines[i], whole)) << lines[i];
}

TEST(SupportLog, AFolderThatCannotBeWrittenLosesTheLinesButNothingElse) {
  SupportLog log(ScratchFolder(L"missing") + L"\\no such folder\\varnholt.log");
  log.Write(L"dropped");
  ASSERT_TRUE(log.Flush());
  EXPECT_FALSE(log.Mentions(L"dropped"));
}

TEST(SupportLog, HostileLinesFromTheDebuggerLinesLeaveNoSecretAndOneLineEach) {
  const std::wstring path = ScratchFolder(L"hostile") + L"\\varnholt.log";
  const std::wstring filler(100 * 1024, L'p');
  std::wstring query;
  while (query.size() < 100 * 1024) query += L"&x=1";
  struct Row {
    const char* what;
    std::wstring line;
  };
  const Row rows[] = {
      {"a 100 KB address with secrets at its end",
       L"Varnholt: pop-up not opened, not asked for by the user: https://player:SECRET0@games.example.com/vrhd/game/?client=2" +
           query + L"&ticket=SECRET1&pw=SECRET2"},
      {"a 100 KB path with a session id at its end", L"load error https://host/" + filler + L";jsessionid=SECRET3"},
      {"a 100 KB script", L"not a web address: javascript:fetch('/?c='+document.cookie) " + filler + L" SECRET4"},
      {"opaque schemes", L"weixin:pay?token=SECRET5 ms-settings:privacy?x=SECRET6 tel:SECRET7 intent:#Intent;S.ticket=SECRET8;end"},
      {"a session id in a path", L"https://host/app;jsessionid=SECRET9?x=1"},
      {"scheme-less and glued forms", L"www.example.com/?t=SECRETA //cdn.example.com/?t=SECRETB 1https://host/?t=SECRETC"},
      {"profile paths", L"runtime: engine C:\\users\\SECRETUSER\\AppData\\Roaming\\Varnholt and "
                        L"/home/SECRETUSER/.wine/drive_c/users/SECRETUSER/AppData/Local/Temp"},
      {"a line separator", L"first\u2028forged 2000-01-01 00:00:00.000 [1] line\u2029\x85end"},
      {"100 KB of no address, its end past the cut", filler + L" SECRETE"},
  };
  SupportLog log(path, SupportLog::kDefaultSizeLimit, kNoBudget);
  DebugOutput::SetSink(&ToLog, &log);
  for (const Row& row : rows) {
    const std::string before = TextFile::ReadAll(path);
    DebugOutput::Write((row.line + L"\n").c_str());
    ASSERT_TRUE(log.Flush());
    const std::string after = TextFile::ReadAll(path);
    EXPECT_EQ(CountOf(after, '\n'), CountOf(before, '\n') + 1) << row.what;
    EXPECT_LT(after.size() - before.size(), 4096u + 64u) << row.what;
    EXPECT_EQ(after.find("SECRET"), std::string::npos) << row.what << ": " << after.substr(before.size(), 300);
  }
  DebugOutput::SetSink(nullptr, nullptr);
}

TEST(SupportLog, LinesPastTheBudgetAreCountedInOneLine) {
  struct Case {
    const char* what;
    LogBudget::Limits budget;
    std::wstring line;
    size_t written;  // of 20 lines at once
  };
  const Case cases[] = {
      {"lines", {5, 1, 1000000, 1000000}, L"short", 5},
      // A stamped line of 100 x's is 135 bytes: three of them fit 500 bytes.
      {"bytes", {1000, 1000, 500, 1}, std::wstring(100, L'x'), 3},
  };
  for (const Case& c : cases) {
    const std::wstring path = ScratchFolder(L"budget") + L"\\" + std::wstring(c.what, c.what + strlen(c.what)) + L".log";
    {
      SupportLog log(path, SupportLog::kDefaultSizeLimit, c.budget);
      for (int i = 0; i < 20; ++i) log.Write(c.line);
      ASSERT_TRUE(log.Flush());
      EXPECT_EQ(Lines(path).size(), c.written) << c.what;
      // The rest is counted; the log's end writes the count.
    }
    const std::vector<std::string> lines = Lines(path);
    ASSERT_EQ(lines.size(), c.written + 1) << c.what;
    EXPECT_NE(lines.back().find("] support log: " + std::to_string(20 - c.written) + " lines not written"), std::string::npos)
        << c.what << ": " << lines.back();
  }
  // Once the budget allows, the count goes first, and once.
  const std::wstring path = ScratchFolder(L"budget") + L"\\later.log";
  SupportLog log(path, SupportLog::kDefaultSizeLimit, {2, 20, 1000000, 1000000});
  for (int i = 0; i < 10; ++i) log.Write(L"burst " + std::to_wstring(i));
  Sleep(200);  // four lines' worth
  log.Write(L"after");
  log.Write(L"and after");
  ASSERT_TRUE(log.Flush());
  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 5u) << TextFile::ReadAll(path);
  EXPECT_NE(lines[2].find("] support log: 8 lines not written"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("] after"), std::string::npos) << lines[3];
  EXPECT_NE(lines[4].find("] and after"), std::string::npos) << lines[4];
}

TEST(SupportLog, WhenThePreviousFileIsHeldOpenLinesAreDroppedAndTheFileStaysWithinItsLimit) {
  const std::wstring folder = ScratchFolder(L"held");
  const std::wstring path = folder + L"\\varnholt.log", previous = SupportLog::PreviousPath(path);
  std::ofstream(previous.c_str(), std::ios::binary) << "an older file\n";
  constexpr uint64_t kLimit = 2000;
  SupportLog log(path, kLimit, kNoBudget);
  // Another program holds the previous file without sharing its deletion: no rename.
  HANDLE held = CreateFileW(previous.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  for (int i = 0; i < 100; ++i) log.Write(L"line " + std::to_wstring(i) + L" of the held test");
  ASSERT_TRUE(log.Flush());
  EXPECT_LE(SizeOf(path), kLimit);
  EXPECT_GT(SizeOf(path), kLimit / 2);
  CloseHandle(held);
  EXPECT_EQ(TextFile::ReadAll(previous), "an older file\n");
  log.Write(L"line 100 of the held test");
  ASSERT_TRUE(log.Flush());
  // The rename went through: the new file begins with the count of the dropped lines.
  const std::vector<std::string> current = Lines(path);
  ASSERT_EQ(current.size(), 2u) << TextFile::ReadAll(path);
  EXPECT_NE(current[0].find(" lines not written"), std::string::npos) << current[0];
  EXPECT_NE(current[1].find("line 100 of"), std::string::npos) << current[1];
  EXPECT_NE(TextFile::ReadAll(previous).find("line 0 of"), std::string::npos);
}

TEST(SupportLog, TwoProcessesWritingAndRotatingAtOnceKeepBothFilesWhole) {
  const std::wstring folder = ScratchFolder(L"two");
  const std::wstring path = folder + L"\\varnholt.log";
  constexpr int kLines = 400;
  constexpr uint64_t kLimit = 4000;  // some 70 lines a file: many rotations
  const std::wstring writer = L"\"" + ProgramFolder() + L"\\log_writer.exe\" \"" + path + L"\" ";
  const std::wstring startName = L"Local\\varnholt-log-writers-" + std::to_wstring(GetCurrentProcessId());
  HANDLE start = CreateEventW(nullptr, TRUE, FALSE, startName.c_str());
  ASSERT_NE(start, nullptr);
  Program a, b;
  const std::wstring rest = std::to_wstring(kLines) + L" " + std::to_wstring(kLimit) + L" " + startName;
  ASSERT_TRUE(a.Start(writer + L"A " + rest));
  ASSERT_TRUE(b.Start(writer + L"B " + rest));
  SetEvent(start);
  const DWORD exitA = a.WaitExit(60000), exitB = b.WaitExit(60000);
  CloseHandle(start);  // open until both have seen it
  ASSERT_EQ(exitA, 0u);
  ASSERT_EQ(exitB, 0u);

  const std::wstring previous = SupportLog::PreviousPath(path);
  EXPECT_EQ(FilesIn(folder).size(), 2u);
  EXPECT_LE(SizeOf(path), kLimit);
  EXPECT_LE(SizeOf(previous), kLimit);
  // Whole lines only, and of each writer a run without a gap that ends with its last
  // line: the oldest lines went by rotation, none in between.
  std::vector<std::string> lines = Lines(previous);
  const std::vector<std::string> current = Lines(path);
  lines.insert(lines.end(), current.begin(), current.end());
  const std::regex whole(R"(^.{23} \[\d+\] writer ([AB]) line (\d+)$)");
  std::map<std::string, std::vector<int>> numbers;
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
    numbers[m[1].str()].push_back(std::stoi(m[2].str()));
  }
  ASSERT_EQ(numbers.size(), 2u);
  for (const auto& writerLines : numbers) {
    const std::vector<int>& n = writerLines.second;
    EXPECT_EQ(n.back(), kLines - 1) << writerLines.first;
    for (size_t i = 1; i < n.size(); ++i) EXPECT_EQ(n[i], n[i - 1] + 1) << writerLines.first << " at " << i;
  }
}

TEST(SupportLog, AWriterHeldOnItsFileHoldsUpNoThreadThatWritesAndCountsWhatItCouldNotKeep) {
  HeldAppender* held = new HeldAppender;
  SupportLog log(std::unique_ptr<LogAppender>(held), kNoBudget);
  DebugOutput::SetSink(&ToLog, &log);
  DebugOutput::Write(L"first\n");
  ASSERT_EQ(WaitForSingleObject(held->entered, 30000), WAIT_OBJECT_0);

  // While the writer is held: two threads write, through the debugger lines' lock as in
  // the program, more than the queue keeps (400 lines of about a kilobyte).
  constexpr int kEach = 200;
  const std::wstring filler(1000, L'b');
  HANDLE returned = NewEvent();
  std::thread writers([&] {
    auto write = [&filler](const wchar_t* who) {
      for (int i = 0; i < kEach; ++i)
        DebugOutput::Write((std::wstring(who) + L" " + std::to_wstring(i) + L" " + filler + L"\n").c_str());
    };
    std::thread other([&] { write(L"other"); });
    write(L"windows");
    other.join();
    SetEvent(returned);
  });
  EXPECT_EQ(WaitForSingleObject(returned, 30000), WAIT_OBJECT_0) << "a writing thread waited for the file";
  SetEvent(held->release);
  writers.join();
  CloseHandle(returned);
  DebugOutput::Write(L"after\n");
  ASSERT_TRUE(log.Flush());
  DebugOutput::SetSink(nullptr, nullptr);

  std::istringstream in(held->text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_NE(lines.front().find("] first\r"), std::string::npos) << lines.front();
  const std::regex kept(R"(^.{23} \[\d+\] (windows|other) \d+ b+\r$)");
  int keptLines = 0;
  for (size_t i = 1; i + 2 < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_match(lines[i], kept)) << lines[i].substr(0, 80);
    ++keptLines;
  }
  EXPECT_GT(keptLines, 0);
  // The queue's overflow is counted, exactly, before the next line.
  EXPECT_LT(keptLines, 2 * kEach) << "the queue kept " << keptLines << " lines of a kilobyte";
  EXPECT_NE(lines[lines.size() - 2].find("] support log: " + std::to_string(2 * kEach - keptLines) + " lines not written"),
            std::string::npos)
      << lines[lines.size() - 2];
  EXPECT_NE(lines.back().find("] after\r"), std::string::npos) << lines.back();
}

TEST(SupportLog, AProgramHoldingTheLogsMutexDelaysItsLinesButNeverStopsThemAndNothingRotatesWithoutIt) {
  const std::wstring folder = ScratchFolder(L"squatted");
  const std::wstring path = folder + L"\\varnholt.log";
  // The mutex's name can be computed: a program takes it first and never lets go.
  HANDLE owned = NewEvent(), letGo = NewEvent();
  std::thread squatter([&] {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, SupportLog::MutexName(path).c_str());
    WaitForSingleObject(mutex, INFINITE);
    SetEvent(owned);
    WaitForSingleObject(letGo, INFINITE);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  ASSERT_EQ(WaitForSingleObject(owned, 30000), WAIT_OBJECT_0);
  constexpr uint64_t kLimit = 2000;
  SupportLog log(path, kLimit, kNoBudget);
  for (int i = 0; i < 100; ++i) log.Write(L"line " + std::to_wstring(i) + L" of the squatted test");
  const bool flushed = log.Flush();
  // Written as far as the file holds, and not rotated: that takes the mutex.
  EXPECT_EQ(FilesIn(folder).size(), 1u);
  EXPECT_LE(SizeOf(path), kLimit);
  EXPECT_GT(SizeOf(path), kLimit / 2);
  EXPECT_TRUE(log.Mentions(L"line 0 of"));
  SetEvent(letGo);
  squatter.join();
  CloseHandle(owned);
  CloseHandle(letGo);
  ASSERT_TRUE(flushed);

  log.Write(L"line 100 of the squatted test");
  ASSERT_TRUE(log.Flush());
  // With the mutex free the file rotates, and the new one begins with the count.
  EXPECT_EQ(FilesIn(folder).size(), 2u);
  const std::vector<std::string> current = Lines(path);
  ASSERT_EQ(current.size(), 2u) << TextFile::ReadAll(path);
  EXPECT_NE(current[0].find(" lines not written"), std::string::npos) << current[0];
  EXPECT_NE(current[1].find("line 100 of"), std::string::npos) << current[1];
  EXPECT_NE(TextFile::ReadAll(SupportLog::PreviousPath(path)).find("line 0 of"), std::string::npos);
}
