#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/SupportLog.h"
#include "TextFile.h"

namespace {

// A fresh folder of the test's own under the prefix's temp folder.
std::wstring ScratchFolder(const wchar_t* name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"varnholt-supportlog-" +
                        std::to_wstring(GetCurrentProcessId()) + L"-" + name;
  CreateDirectoryW(folder.c_str(), nullptr);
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
  EXPECT_FALSE(log.Mentions(L"dropped"));
}
