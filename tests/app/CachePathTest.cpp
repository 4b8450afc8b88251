/*
 * Checks CreateDirectoryTree and the cache path helpers against the real file system and the
 * current user's application-data folder. The directory tests share one scratch folder per
 * process, so each uses names of its own inside it.
 */
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <gtest/gtest.h>

#include <string>

#include "app/CachePath.h"

namespace {

// A scratch folder of the test's own under the prefix's temp folder.
std::wstring ScratchRoot() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // The process id keeps simultaneous runs apart, and the closing backslash lets tests append
  // names directly.
  std::wstring root = std::wstring(temp) + L"varnholt-cachepath-" +
                      std::to_wstring(GetCurrentProcessId()) + L"\\";
  // The result is ignored because a second call in the same process finds the folder already
  // there.
  CreateDirectoryW(root.c_str(), nullptr);
  return root;
}

bool IsFolder(const std::wstring& p) {
  DWORD a = GetFileAttributesW(p.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a folder.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFile(const std::wstring& p) {
  HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CloseHandle(h);
}

}  // namespace

TEST(CreateDirectoryTree, NullIsFalse) { EXPECT_FALSE(CreateDirectoryTree(nullptr)); }

TEST(CreateDirectoryTree, Table) {
  const std::wstring root = ScratchRoot();
  MakeFile(root + L"plainfile");
  struct Row {
    const char* name;
    std::wstring path;
    bool expected;
    // An empty string in this field or the next skips that check.
    std::wstring mustExist;     // after the call
    std::wstring mustNotExist;  // after the call
  } rows[] = {
      {"every level present", root, true, root, L""},
      {"missing levels created outermost first", root + L"a\\b\\c", true, root + L"a\\b\\c", L""},
      {"trailing backslash", root + L"t1\\t2\\", true, root + L"t1\\t2", L""},
      {"a level that is a file", root + L"plainfile\\deeper\\x", false, L"",
       root + L"plainfile\\deeper"},
      {"levels made before a failing one stay", root + L"made\\bad|name\\x", false,
       root + L"made", root + L"made\\bad|name"},
  };
  // The last two rows fail part-way: nothing can be created beneath a plain file, and '|' is not
  // allowed in a Windows file name.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CreateDirectoryTree(row.path.c_str()), row.expected);
    if (!row.mustExist.empty()) {
      EXPECT_TRUE(IsFolder(row.mustExist));
    }
    if (!row.mustNotExist.empty()) {
      EXPECT_FALSE(PathFileExistsW(row.mustNotExist.c_str()));
    }
  }
}

TEST(CreateDirectoryTree, NoBackslashIsCreatedAsAWhole) {
  const std::wstring root = ScratchRoot();
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  // A relative name resolves against the current directory, which belongs to the whole process and
  // is therefore put back at the end.
  ASSERT_TRUE(SetCurrentDirectoryW(root.c_str()));
  EXPECT_TRUE(CreateDirectoryTree(L"single"));
  EXPECT_TRUE(IsFolder(root + L"single"));
  EXPECT_TRUE(CreateDirectoryTree(L"single"));  // present: still true
  SetCurrentDirectoryW(old);
}

TEST(CachePath, TrailingBackslashTable) {
  struct Row {
    const wchar_t* in;
    const wchar_t* out;
  } rows[] = {
      {L"C:\\Users\\u\\AppData\\Roaming", L"C:\\Users\\u\\AppData\\Roaming\\"},
      {L"C:\\Users\\u\\AppData\\Roaming\\", L"C:\\Users\\u\\AppData\\Roaming\\"},
      {L"C:\\", L"C:\\"},
      {L"", L""},
  };
  // The empty path must stay empty: a lone backslash would mean the root of the current drive.
  for (const Row& row : rows) EXPECT_EQ(WithTrailingBackslash(row.in), row.out) << row.in;
}

TEST(CachePath, IsTheApplicationDataFolderComputedOnceAndExists) {
  wchar_t appData[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, appData, CSIDL_APPDATA, FALSE));
  const std::wstring first = GetCachePath();
  EXPECT_EQ(first, WithTrailingBackslash(appData));
  // Stops the test here, since back() on an empty string is undefined.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), L'\\');
  // With the last character removed, another backslash would mean the separator was doubled.
  EXPECT_NE(first.substr(0, first.size() - 1).back(), L'\\');
  EXPECT_TRUE(IsFolder(first));
  EXPECT_EQ(GetCachePath(), first);
}
