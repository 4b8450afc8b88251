#include "LinuxCommand.h"

#include <vector>

#include "cef/CefString.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/engine/ChildProcess.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "TextFile.h"

bool LinuxCommand::Run(const std::string& script, std::string* output, DWORD timeoutMs) {
  if (!WinePlatform::IsWine()) return false;
  wchar_t temp[MAX_PATH + 1];
  if (!GetTempPathW(MAX_PATH + 1, temp)) return false;
  const std::wstring done = std::wstring(temp) + RandomName::Make(L"linux-command-");
  const std::wstring unixDone = WinePlatform::ToUnixPath(done);
  const std::wstring shell = WinePlatform::ToWindowsPath(L"/bin/sh");
  if (unixDone.empty() || shell.empty()) return false;
  // $1 is where the output goes; the script's own words stay as they are.
  std::string wrapped = "f=$1; shift; ( " + script + " ) > \"$f.part\" 2>&1; mv -- \"$f.part\" \"$f\"";
  PROCESS_INFORMATION pi = {};
  if (!ChildProcess::Start(shell, {L"-c", CefString::Utf8ToWide(wrapped), L"sh", unixDone},
                           ChildProcess::Options{CREATE_NO_WINDOW, {}, {}}, &pi))
    return false;
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (GetFileAttributesW(done.c_str()) == INVALID_FILE_ATTRIBUTES) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  *output = TextFile::ReadAll(done);
  DeleteFileW(done.c_str());
  return true;
}
