#include "cef/runtime/engine/ProfileDirectory.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "cef/CefCommandLine.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/engine/ProfileClaim.h"
#include "cef/runtime/engine/WinePlatform.h"

const wchar_t ProfileDirectory::kTemporaryPrefix[] = L"varnholt-engine-";

namespace {
const wchar_t kUnixRemove[] = L"Z:\\bin\\rm";
// Polls of 50 ms for the Unix removal to finish.
const int kUnixRemoveWaits = 60;

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return (n == 0 || n > MAX_PATH) ? std::wstring() : std::wstring(temp, n);
}

bool IsReparsePoint(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Windows: never enters a junction or symbolic link, since what it leads to is not the
// profile's. A link inside is removed as a link; dir itself, found to be one (it may
// have been swapped since it was listed), is left alone.
void RemoveWithWin32(const std::wstring& dir) {
  if (IsReparsePoint(GetFileAttributesW(dir.c_str()))) return;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(ProfileDirectory::Join(dir, L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = ProfileDirectory::Join(dir, name);
      const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (IsReparsePoint(data.dwFileAttributes)) {
        // The link itself goes, never what it points to.
        if (directory) {
          RemoveDirectoryW(path.c_str());
        } else {
          DeleteFileW(path.c_str());
        }
      } else if (directory) {
        RemoveWithWin32(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}
}  // namespace

std::wstring ProfileDirectory::Join(const std::wstring& dir, const std::wstring& name) {
  if (dir.empty()) return name;
  return (dir.back() == L'\\' || dir.back() == L'/') ? dir + name : dir + L"\\" + name;
}

bool ProfileDirectory::Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring ProfileDirectory::CreateTemporary(ProfileClaim* claim) {
  std::wstring temp = TempFolder();
  if (temp.empty()) return std::wstring();
  for (int attempt = 0; attempt < 4; ++attempt) {
    std::wstring name = RandomName::Make(kTemporaryPrefix);
    if (name.empty()) return std::wstring();
    std::wstring dir = Join(temp, name);
    // Claimed first: a sweep by another start never takes it for abandoned.
    if (!claim->Take(dir)) continue;
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
    claim->Release();
  }
  return std::wstring();
}

bool ProfileDirectory::IsTemporaryName(const std::wstring& name) {
  const size_t prefix = wcslen(kTemporaryPrefix);
  if (name.size() != prefix + kRandomHexChars || name.compare(0, prefix, kTemporaryPrefix) != 0) return false;
  for (size_t i = prefix; i < name.size(); ++i) {
    const wchar_t c = name[i];
    if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f'))) return false;
  }
  return true;
}

void ProfileDirectory::RemoveAbandonedTemporaries() { RemoveAbandonedTemporariesIn(TempFolder()); }

void ProfileDirectory::RemoveAbandonedTemporariesIn(const std::wstring& folder) {
  if (folder.empty()) return;
  std::vector<std::wstring> abandoned;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Join(folder, std::wstring(kTemporaryPrefix) + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    // Only folders of its own making: a link of that name, or a name of another form
    // (the pattern also matches without case, and 8.3 names), is not one of them.
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !IsReparsePoint(data.dwFileAttributes) &&
        IsTemporaryName(data.cFileName))
      abandoned.push_back(Join(folder, data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  for (const std::wstring& dir : abandoned) {
    ProfileClaim claim;
    // Held while it goes, so that nobody starts on it meanwhile.
    if (claim.Take(dir)) RemoveTree(dir);
  }
}

void ProfileDirectory::RemoveTree(const std::wstring& dir) {
  if (dir.empty() || IsReparsePoint(GetFileAttributesW(dir.c_str()))) return;
  if (!WinePlatform::IsWine()) {
    RemoveWithWin32(dir);
    return;
  }
  // Under Wine, Win32 calls go through Unix symbolic links: DeleteFileW on a link to a
  // file deletes the file (Wine shows the link as a plain file), RemoveDirectoryW on a
  // link to an empty folder removes the folder. The engine leaves such links, and more
  // that Win32 calls cannot see, in its profile: the Unix side removes it all, and
  // never follows a link.
  std::wstring unixDir = WinePlatform::ToUnixPath(dir);
  if (unixDir.empty() || unixDir == L"/") return;
  std::wstring commandLine = CefCommandLine::QuoteArgument(kUnixRemove) + L" -rf -- " +
                             CefCommandLine::QuoteArgument(unixDir);
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(kUnixRemove, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // A Linux process started from Wine cannot be waited on: give it a moment.
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    for (int i = 0; i < kUnixRemoveWaits && Exists(dir); ++i) Sleep(50);
  }
}
