// The program's diagnostics as a player's machine sees them: crash_probe.exe (beside
// this test) starts them, fails in one of the ways a client can, and is started again.
#include <windows.h>
#include <dbghelp.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "diagnostics/CrashFolder.h"
#include "diagnostics/CrashReporter.h"
#include "TextFile.h"

namespace {

// Bounds each wait, so that a probe that hangs fails its test instead of blocking the whole run;
// RunProbe kills the process when the time is over.
constexpr DWORD kProbeWaitMs = 90000;

// Starts from the path of the running test executable and not from the current directory, so the
// test can be launched from anywhere. The + 1 keeps the backslash: D:\out\tests.exe becomes
// D:\out\crash_probe.exe.
std::wstring ProbePath() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"crash_probe.exe";
}

// The process id keeps parallel or repeated runs apart and the name keeps the tests of one run
// apart. GetTempPathW ends its result with a backslash, so none is added here.
std::wstring FreshFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"varnholt-diagnostics-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The probe's exit code, or STILL_ACTIVE if it did not end in time.
DWORD RunProbe(const std::wstring& folder, const wchar_t* how) {
  // Both paths are quoted because either may contain spaces. The folder must not end in a
  // backslash, which would escape the closing quote; FreshFolder returns none.
  std::wstring line = L"\"" + ProbePath() + L"\" \"" + folder + L"\" " + how;
  STARTUPINFOW si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into the command line it is given, so it gets the string's own buffer
  // and not a constant.
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return STILL_ACTIVE;
  // Stays in place on a timeout. It is 259, which no caller expects, so a probe that did not
  // finish fails the comparison.
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, kProbeWaitMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    // The 99 is not returned: code still holds STILL_ACTIVE, which tells a killed probe from one
    // that ended by itself.
    TerminateProcess(pi.hProcess, 99);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Returns whole lines in file order, each once even if the text occurs in it twice, so the size of
// the result counts lines and not occurrences.
std::vector<std::string> LogLinesWith(const std::wstring& folder, const std::string& text) {
  std::vector<std::string> found;
  std::istringstream in(TextFile::ReadAll(folder + L"\\varnholt.log"));
  for (std::string line; std::getline(in, line);) {
    if (line.find(text) != std::string::npos) found.push_back(line);
  }
  return found;
}

// Cuts each wide character down to one char, which is right for ASCII only; the row names and
// report names passed here are ASCII.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// What a minidump says of its exception, read from its bytes as any reader would.
struct DumpFacts {
  bool isMinidump = false;
  bool hasException = false;
  DWORD exceptionCode = 0;
  DWORD threadId = 0;
  bool listsThread = false;  // the exception's thread is in the thread list
};

// Takes two passes over the stream directory, because the thread list may stand before the
// exception stream and can be searched only once the exception's thread id is known. Structures
// are copied out with memcpy since nothing aligns them within the string. What is not found keeps
// its default in DumpFacts.
DumpFacts ReadDump(const std::string& bytes) {
  DumpFacts facts;
  MINIDUMP_HEADER header;
  if (bytes.size() < sizeof(header)) return facts;
  memcpy(&header, bytes.data(), sizeof(header));
  // The low 16 bits of Version hold the format's version; the high bits differ between writers and
  // are masked off.
  facts.isMinidump = bytes.compare(0, 4, "MDMP") == 0 && (header.Version & 0xFFFF) == MINIDUMP_VERSION;
  for (ULONG32 i = 0; facts.isMinidump && i < header.NumberOfStreams; ++i) {
    MINIDUMP_DIRECTORY dir;
    const size_t at = header.StreamDirectoryRva + i * sizeof(dir);
    if (at + sizeof(dir) > bytes.size()) break;
    memcpy(&dir, bytes.data() + at, sizeof(dir));
    // A stream that claims to reach past the end of the bytes is skipped, and the search goes on
    // with the next entry.
    if (dir.Location.Rva + static_cast<size_t>(dir.Location.DataSize) > bytes.size()) continue;
    if (dir.StreamType == ExceptionStream && dir.Location.DataSize >= sizeof(MINIDUMP_EXCEPTION_STREAM)) {
      MINIDUMP_EXCEPTION_STREAM ex;
      memcpy(&ex, bytes.data() + dir.Location.Rva, sizeof(ex));
      facts.hasException = true;
      facts.exceptionCode = ex.ExceptionRecord.ExceptionCode;
      facts.threadId = ex.ThreadId;
    }
  }
  for (ULONG32 i = 0; facts.hasException && i < header.NumberOfStreams; ++i) {
    MINIDUMP_DIRECTORY dir;
    memcpy(&dir, bytes.data() + header.StreamDirectoryRva + i * sizeof(dir), sizeof(dir));
    if (dir.StreamType != ThreadListStream) continue;
    ULONG32 count = 0;
    memcpy(&count, bytes.data() + dir.Location.Rva, sizeof(count));
    for (ULONG32 t = 0; t < count; ++t) {
      MINIDUMP_THREAD thread;
      // The thread records follow the 4-byte count directly. With 48-byte records, the one at t =
      // 2 begins 4 + 2 * 48 = 100 bytes into the stream.
      const size_t at = dir.Location.Rva + sizeof(count) + t * sizeof(thread);
      if (at + sizeof(thread) > bytes.size()) break;
      memcpy(&thread, bytes.data() + at, sizeof(thread));
      if (thread.ThreadId == facts.threadId) facts.listsThread = true;
    }
  }
  return facts;
}

}  // namespace

// Each row uses one folder for three runs: one that crashes and two that end normally. The order
// matters, since the later runs are what should find and name the report of the first.
TEST(ProgramDiagnostics, ACrashOnAnyThreadLeavesOneMinidumpThatTheNextStartNamesOnce) {
  struct Row {
    const wchar_t* how;
    DWORD code;
  };
  const Row rows[] = {
      {L"main", EXCEPTION_ACCESS_VIOLATION},
      {L"thread", EXCEPTION_ACCESS_VIOLATION},
      {L"std-thread", EXCEPTION_ACCESS_VIOLATION},
      // A catch-all guard does not hide an access violation.
      {L"guarded", EXCEPTION_ACCESS_VIOLATION},
      {L"window", EXCEPTION_ACCESS_VIOLATION},
      {L"uncaught", CrashReporter::kAbortCode},
      {L"abort", CrashReporter::kAbortCode},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Narrow(row.how));
    const std::wstring folder = FreshFolder(row.how);
    EXPECT_EQ(RunProbe(folder, row.how), row.code);

    const CrashFolder crashes(folder + L"\\Crashes");
    const std::vector<std::wstring> reports = crashes.Reports();
    // Stops the test here if the count is wrong, because reports[0] is read below.
    ASSERT_EQ(reports.size(), 1u);
    const DumpFacts facts = ReadDump(TextFile::ReadAll(crashes.Folder() + L"\\" + reports[0]));
    EXPECT_TRUE(facts.isMinidump);
    ASSERT_TRUE(facts.hasException);
    EXPECT_EQ(facts.exceptionCode, row.code);
    // The probe wrote this id just before failing, so equality shows that the dump blames the
    // thread that failed and not another one, such as a thread that wrote the dump.
    EXPECT_EQ(std::to_string(facts.threadId), TextFile::ReadAll(folder + L"\\probe-thread.txt"));
    EXPECT_TRUE(facts.listsThread);

    // The crashed run's log ends with its start: no exit line.
    EXPECT_EQ(LogLinesWith(folder, "Varnholt: exit").size(), 0u);
    EXPECT_EQ(RunProbe(folder, L"none"), 0u);
    // The second normal start is there to show that the report is not named again; with one start
    // alone, naming it every time would pass too.
    EXPECT_EQ(RunProbe(folder, L"none"), 0u);
    const std::vector<std::string> named = LogLinesWith(folder, Narrow(reports[0]));
    ASSERT_EQ(named.size(), 1u) << "the report is named by the next start only";
    EXPECT_NE(named[0].find("crash report of an earlier run: "), std::string::npos) << named[0];
    // Three starts, the crashed one included, against two exits: the crashed run logged its start
    // but did not reach Stop.
    EXPECT_EQ(LogLinesWith(folder, "Varnholt: start, version probe").size(), 3u);
    EXPECT_EQ(LogLinesWith(folder, "Varnholt: exit, code 0").size(), 2u);
    // Naming a report in the log must not delete it.
    EXPECT_EQ(crashes.Reports().size(), 1u);
  }
}

// The figure support reads for a slow start, and the start-up benchmark for the time
// from the entry: seconds, with a point, of this start and not of the clock's epoch.
TEST(ProgramDiagnostics, TheStartLineSaysHowLongTheProcessTookToReachTheEntry) {
  const std::wstring folder = FreshFolder(L"entered");
  ASSERT_EQ(RunProbe(folder, L"none"), 0u);
  const std::vector<std::string> starts = LogLinesWith(folder, "Varnholt: start, version probe");
  ASSERT_EQ(starts.size(), 1u);
  const std::string mark = ", entered ";
  const size_t at = starts[0].find(mark);
  ASSERT_NE(at, std::string::npos) << starts[0];
  char* end = nullptr;
  // strtod stops at the first character that is not part of the number and leaves end there. From
  // ", entered 0.031 s after its creation" it reads 0.031, and end points at " s after its
  // creation", which is 21 characters. A comma as the decimal sign would stop it early and fail
  // the next check.
  const double seconds = strtod(starts[0].c_str() + at + mark.size(), &end);
  EXPECT_EQ(std::string(end).substr(0, 21), " s after its creation") << starts[0];
  EXPECT_GE(seconds, 0.0) << starts[0];
  // A figure counted from the clock's epoch would be far above a minute, so this bound catches a
  // missing subtraction of the creation time.
  EXPECT_LT(seconds, 60.0) << starts[0];
}

TEST(ProgramDiagnostics, ANewReportPushesOutTheOldestAndLeavesOtherFilesAlone) {
  const std::wstring folder = FreshFolder(L"kept");
  const std::wstring crashFolder = folder + L"\\Crashes";
  CreateDirectoryW(crashFolder.c_str(), nullptr);
  // Six reports in date order, then two names that must survive. The last shares the prefix and
  // extension of a report but has no date, so matching on those alone would wrongly count it.
  const wchar_t* const old[] = {L"varnholt-20200101-000000000-1.dmp", L"varnholt-20200102-000000000-1.dmp",
                                L"varnholt-20200103-000000000-1.dmp", L"varnholt-20200104-000000000-1.dmp",
                                L"varnholt-20200105-000000000-1.dmp", L"varnholt-20200106-000000000-1.dmp",
                                L"notes.txt", L"varnholt-latest.dmp"};
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the probe starts.
  for (const wchar_t* name : old) std::ofstream((crashFolder + L"\\" + name).c_str()) << "old";

  EXPECT_EQ(RunProbe(folder, L"main"), static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  const std::vector<std::wstring> reports = CrashFolder(crashFolder).Reports();
  ASSERT_EQ(reports.size(), CrashFolder::kKeptReports);
  // Reports come newest first. The probe's report makes seven; the new one and those of the 6th,
  // 5th, 4th and 3rd stay, so the 3rd is last and the 1st and 2nd are gone.
  EXPECT_EQ(reports.back(), L"varnholt-20200103-000000000-1.dmp");
  // The seeded files hold "old", so the dump signature proves that the front entry is the report
  // just written.
  EXPECT_EQ(TextFile::ReadAll(crashFolder + L"\\" + reports.front()).compare(0, 4, "MDMP"), 0);
  // Files that are not reports of this form are not the crash folder's to delete.
  EXPECT_EQ(TextFile::ReadAll(crashFolder + L"\\notes.txt"), "old");
  EXPECT_EQ(TextFile::ReadAll(crashFolder + L"\\varnholt-latest.dmp"), "old");
}
