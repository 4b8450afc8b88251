/*
 * Tells whether a live engine holds a profile folder, and creates and deletes such folders.
 * IsInUse goes from the strongest sign to the weakest: an answering endpoint first, then the lock
 * files. RemoveTree deletes through Win32 and, under Wine, hands whatever is left to the Unix rm.
 * No state is kept between calls, and RemoveTree reports no result, so a caller that needs one has
 * to ask Exists.
 */
#include "cef/runtime/ProfileDirectory.h"

#include <windows.h>
#include <winhttp.h>

#include <vector>

#include "cef/CefCommandLine.h"
#include "cef/runtime/DevToolsActivePort.h"
#include "cef/runtime/ScopedHandle.h"
#include "cef/runtime/WinePlatform.h"

namespace {
// Chromium's process lock: a link to the live socket on Linux, a locked file on Windows.
const wchar_t kSingletonSocket[] = L"SingletonSocket";
const wchar_t kWindowsLockFile[] = L"lockfile";
const wchar_t kVersionPath[] = L"/json/version";
const int kProbeTimeoutMs = 1500;
const wchar_t kUnixRemove[] = L"Z:\\bin\\rm";

// Any HTTP response counts, since the status code is not read. The call blocks, and the timeout
// applies to each phase (resolve, connect, send, receive) separately.
bool EndpointAnswers(int port) {
  HINTERNET session = WinHttpOpen(L"Varnholt", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (!session) return false;
  WinHttpSetTimeouts(session, kProbeTimeoutMs, kProbeTimeoutMs, kProbeTimeoutMs, kProbeTimeoutMs);
  bool answered = false;
  HINTERNET connection = WinHttpConnect(session, L"127.0.0.1", static_cast<INTERNET_PORT>(port), 0);
  HINTERNET request = connection ? WinHttpOpenRequest(connection, L"GET", kVersionPath, nullptr,
                                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES, 0)
                                 : nullptr;
  if (request && WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, nullptr, 0, 0, 0) &&
      WinHttpReceiveResponse(request, nullptr))
    answered = true;
  if (request) WinHttpCloseHandle(request);
  if (connection) WinHttpCloseHandle(connection);
  WinHttpCloseHandle(session);
  return answered;
}

void RemoveWithWin32(const std::wstring& dir) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW(ProfileDirectory::Join(dir, L"*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring path = ProfileDirectory::Join(dir, name);
      // A linked directory is not entered, so files outside the profile that it points to stay
      // untouched.
      if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
          !(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        RemoveWithWin32(path);
      } else {
        // DeleteFileW refuses read-only files, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &data));
    // Closed before the removal below, because an open search can keep the folder in place.
    FindClose(find);
  }
  // Succeeds only on an empty folder: one entry left behind keeps all its parents too, which is
  // how RemoveTree notices.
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

bool ProfileDirectory::IsInUse(const std::wstring& dir) {
  int port = 0;
  std::wstring path;
  bool portFile = DevToolsActivePort::Read(dir, &port, &path);
  if (portFile && EndpointAnswers(port)) return true;
  // An engine still starting has its lock but no endpoint yet. A lock next to a port
  // that no longer answers was left by an engine that was killed.
  if (!portFile && Exists(Join(dir, kSingletonSocket))) return true;
  std::wstring lockFile = Join(dir, kWindowsLockFile);
  if (!WinePlatform::IsWine() && Exists(lockFile)) {
    ScopedHandle h(CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    // Share mode 0 makes the open fail while another process has the file open. A leftover file
    // opens normally and does not count as in use.
    if (!h && GetLastError() == ERROR_SHARING_VIOLATION) return true;
  }
  return false;
}

std::wstring ProfileDirectory::CreateTemporary() {
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  // A result above MAX_PATH is the size needed, and temp was not filled.
  if (n == 0 || n > MAX_PATH) return std::wstring();
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::wstring dir = Join(temp, L"varnholt-engine-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                      std::to_wstring(GetTickCount64() + attempt));
    // Fails on an existing name, so the folder returned is new. At tick 5000 the second try ends
    // in 5001 or later.
    if (CreateDirectoryW(dir.c_str(), nullptr)) return dir;
  }
  return std::wstring();
}

void ProfileDirectory::RemoveTree(const std::wstring& dir) {
  if (dir.empty()) return;
  RemoveWithWin32(dir);
  if (!Exists(dir) || !WinePlatform::IsWine()) return;
  std::wstring unixDir = WinePlatform::ToUnixPath(dir);
  if (unixDir.empty() || unixDir == L"/") return;
  std::wstring commandLine = CefCommandLine::QuoteArgument(kUnixRemove) + L" -rf -- " +
                             CefCommandLine::QuoteArgument(unixDir);
  // CreateProcessW may write to its command line, so it gets a modifiable, null-terminated copy.
  std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
  buffer.push_back(0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(kUnixRemove, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    // A Linux process started from Wine cannot be waited on: give it a moment.
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    // Waits at most 20 x 50 ms, one second, and stops early once the folder is gone.
    for (int i = 0; i < 20 && Exists(dir); ++i) Sleep(50);
  }
}
