/*
 * Brings up one engine and learns the port and WebSocket path it listens on. The profile folder
 * ties the steps together: it is settled first, passed to the engine as an argument, then polled
 * for the file in which the engine writes its endpoint. A step that fails ends the start. How the
 * process is watched afterwards depends on the platform: by its handle on Windows, by the id given
 * to SetEnginePid under Wine.
 */
#include "cef/runtime/EngineProcess.h"

#include <cstring>

#include "cef/runtime/ChildProcess.h"
#include "cef/runtime/DevToolsActivePort.h"
#include "cef/runtime/EngineArguments.h"
#include "cef/runtime/EngineLocator.h"
#include "cef/runtime/ProfileDirectory.h"
#include "cef/runtime/WinePlatform.h"

namespace {
const DWORD kEndpointTimeoutMs = 20000;
const DWORD kEndpointPollMs = 25;
}  // namespace

bool EngineProcess::ChooseProfile(const Options& options, std::wstring* why) {
  if (!options.reuseProfile.empty()) {
    m_profileDir = options.reuseProfile;
    m_temporary = options.reuseIsTemporary;
    return true;
  }
  // Trailing separators go, so "D:\cache\" becomes "D:\cache". Stopping at three characters keeps
  // a root such as "D:\" whole, since "D:" alone means the current folder of that drive.
  std::wstring cache = options.cachePath;
  while (cache.size() > 3 && (cache.back() == L'\\' || cache.back() == L'/')) cache.pop_back();
  // No cache folder, or one that another of our engines holds: a profile of our own
  // that nothing else reads, removed at shutdown.
  if (!cache.empty() && !ProfileDirectory::IsInUse(cache)) {
    CreateDirectoryW(cache.c_str(), nullptr);  // usually there already
    m_profileDir = cache;
    m_temporary = false;
    return true;
  }
  m_profileDir = ProfileDirectory::CreateTemporary();
  m_temporary = true;
  if (m_profileDir.empty()) {
    *why = L"no temporary profile folder could be made";
    return false;
  }
  return true;
}

bool EngineProcess::Start(const Options& options, std::wstring* why) {
  std::wstring engine = EngineLocator::Find(EngineLocator::FromProcess(options.enginePathSwitch), why);
  if (engine.empty()) return false;
  if (!ChooseProfile(options, why)) return false;
  // A reused or cached profile can still hold the endpoint file of an earlier engine. Left there,
  // it would be read by the first poll in WaitForEndpoint, which would return that engine's port.
  DeleteFileW(ProfileDirectory::Join(m_profileDir, DevToolsActivePort::kFileName).c_str());

  EngineArguments::Inputs in;
  bool wine = WinePlatform::IsWine();
  // Only the argument takes the Unix form; m_profileDir keeps the Windows one, which the file
  // calls in this process go on using.
  in.profileDir = wine ? WinePlatform::ToUnixPath(m_profileDir) : m_profileDir;
  if (in.profileDir.empty()) {
    *why = L"the profile folder " + m_profileDir + L" has no Unix path";
    return false;
  }
  in.locale = options.locale;
  // The virtual screen spans all monitors: two of 1920x1080 side by side give 3840 by 1080.
  in.screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  in.ourSwitches = options.ourSwitches;
  if (!Launch(engine, EngineArguments::Build(in), why)) return false;
  return WaitForEndpoint(why);
}

bool EngineProcess::Launch(const std::wstring& engine, const std::vector<std::wstring>& args,
                           std::wstring* why) {
  PROCESS_INFORMATION pi = {};
  if (!ChildProcess::Start(engine, args, CREATE_NO_WINDOW, &pi)) {
    *why = L"starting " + engine + L" failed (error " + std::to_wstring(GetLastError()) + L")";
    return false;
  }
  if (pi.hThread) CloseHandle(pi.hThread);
  m_process.Reset(pi.hProcess);
  return true;
}

bool EngineProcess::WaitForEndpoint(std::wstring* why) {
  ULONGLONG deadline = GetTickCount64() + kEndpointTimeoutMs;
  while (GetTickCount64() < deadline) {
    // Read before the exit check, so an endpoint already written counts even when the launched
    // process has ended. At 25 ms a poll, 20 s allow at most about 800 tries.
    if (DevToolsActivePort::Read(m_profileDir, &m_port, &m_wsPath)) return true;
    if (m_process && WaitForSingleObject(m_process.Get(), 0) == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(m_process.Get(), &code);
      // Under Wine a Linux program's handle says nothing true about it: keep waiting.
      if (!WinePlatform::IsWine()) {
        *why = L"the engine exited at once (code " + std::to_wstring(code) + L")";
        return false;
      }
      // Without the handle, the exit check is skipped for the remaining polls.
      m_process.Reset();
    }
    Sleep(kEndpointPollMs);
  }
  *why = L"the engine opened no DevTools endpoint within " + std::to_wstring(kEndpointTimeoutMs / 1000) +
         L" s";
  Terminate();
  return false;
}

void EngineProcess::Terminate() {
  // TerminateProcess returns before the process has ended, so a caller that needs it gone follows
  // with WaitUntilGone.
  if (m_process && !WinePlatform::IsWine()) TerminateProcess(m_process.Get(), 1);
}

bool EngineProcess::IsRunning(unsigned pid) {
  if (pid == 0) return false;
  if (!WinePlatform::IsWine()) {
    ScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
  }
  // Wine's Z: drive is the Unix root. A process that has ended but whose parent has not
  // reaped it yet (our own process, for the engine) is a zombie: gone for our purposes.
  std::wstring status = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\status";
  ScopedHandle file(CreateFileW(status.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  char buffer[512];
  DWORD read = 0;
  // One byte is held back for the terminator that strstr needs.
  if (!ReadFile(file.Get(), buffer, sizeof(buffer) - 1, &read, nullptr)) return false;
  buffer[read] = 0;
  // In "State:\tZ (zombie)", six characters past the match comes the tab, and after the blanks the
  // letter Z, which counts as ended. A status without such a line counts as running.
  const char* state = strstr(buffer, "State:");
  if (!state) return true;
  state += 6;
  while (*state == ' ' || *state == '\t') ++state;
  return *state != 'Z' && *state != 'X';
}

bool EngineProcess::WaitUntilGone(DWORD timeoutMs) const {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  if (m_process && !WinePlatform::IsWine())
    return WaitForSingleObject(m_process.Get(), timeoutMs) == WAIT_OBJECT_0;
  // The process is looked at before the clock, so a timeout of 0 still gets one check.
  while (IsRunning(m_enginePid)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}
