#include "cef/runtime/engine/ProfileDirectory.h"

#include <windows.h>

#include <vector>

#include "cef/CefCommandLine.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/engine/ProfileClaim.h"
#include "cef/runtime/engine/WinePlatform.h"

const wchar_t ProfileDirectory::kTemporaryPrefix[] = L"varnholt-engine-";

namespace {
const wchar_t kUnixRemove[] = L"Z:\\bin\\rm";

std::wstring TempFolder() {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  return (n == 0 || n > MAX_PATH) ? std::wstring() : std::wstring(temp, n);
}

void RemoveWithWin32(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(ProfileDirectory::Join(dir, L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = ProfileDirectory::Join(dir, name);
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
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

void ProfileDirectory::RemoveAbandonedTemporaries() {
  std::wstring temp = TempFolder();
  if (temp.empty()) return;
  std::vector<std::wstring> abandoned;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(Join(temp, std::wstring(kTemporaryPrefix) + L"*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) abandoned.push_back(Join(temp, data.cFileName));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  for (const std::wstring& dir : abandoned) {
    ProfileClaim claim;
    // Held while it goes, so that nobody starts on it meanwhile.
    if (claim.Take(dir)) RemoveTree(dir);
  }
}

void ProfileDirectory::RemoveTree(const std::wstring& dir) {
  if (dir.empty()) return;
  RemoveWithWin32(dir);
  if (!Exists(dir) || !WinePlatform::IsWine()) return;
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
    for (int i = 0; i < 20 && Exists(dir); ++i) Sleep(50);
  }
}
