/*
 * Passes a watchdog its inputs as command-line switches and runs the process that reads them back
 * under the same names. Run waits for whichever ends first, the parent process or its own
 * connection to the engine. If it is the parent, Run asks the engine to close, gives it time to go
 * and then removes a temporary profile. If it is the connection, Run exits and leaves the profile
 * alone.
 */
#include "cef/runtime/Watchdog.h"

#include <windows.h>

#include <memory>

#include "cef/runtime/DevToolsConnection.h"
#include "cef/runtime/EngineProcess.h"
#include "cef/runtime/ProfileDirectory.h"
#include "cef/runtime/ScopedHandle.h"

const wchar_t Watchdog::kProcessType[] = L"watchdog";

namespace {
const wchar_t kParentSwitch[] = L"watchdog-parent";
const wchar_t kPortSwitch[] = L"watchdog-port";
const wchar_t kPathSwitch[] = L"watchdog-path";
const wchar_t kEnginePidSwitch[] = L"watchdog-engine-pid";
const wchar_t kProfileSwitch[] = L"watchdog-profile";
const DWORD kCloseTimeoutMs = 10000;

// Text that is no number reads as 0, which Run refuses for the parent and the port.
unsigned Number(CefRefPtr<CefCommandLine> commandLine, const wchar_t* name) {
  return static_cast<unsigned>(wcstoul(commandLine->GetSwitchValue(name).c_str(), nullptr, 10));
}
}  // namespace

std::vector<std::wstring> Watchdog::Arguments(unsigned parentPid, int port, const std::wstring& path,
                                              unsigned enginePid, const std::wstring& temporaryProfile) {
  std::vector<std::wstring> args = {
      std::wstring(L"--type=") + kProcessType,
      std::wstring(L"--") + kParentSwitch + L"=" + std::to_wstring(parentPid),
      std::wstring(L"--") + kPortSwitch + L"=" + std::to_wstring(port),
      std::wstring(L"--") + kPathSwitch + L"=" + path,
      std::wstring(L"--") + kEnginePidSwitch + L"=" + std::to_wstring(enginePid),
  };
  // Run deletes the tree named here, so the switch is left out when there is no temporary profile.
  if (!temporaryProfile.empty()) args.push_back(std::wstring(L"--") + kProfileSwitch + L"=" + temporaryProfile);
  return args;
}

int Watchdog::Run(CefRefPtr<CefCommandLine> commandLine) {
  unsigned parentPid = Number(commandLine, kParentSwitch);
  int port = static_cast<int>(Number(commandLine, kPortSwitch));
  std::wstring path = commandLine->GetSwitchValue(kPathSwitch).ToWString();
  unsigned enginePid = Number(commandLine, kEnginePidSwitch);
  std::wstring profile = commandLine->GetSwitchValue(kProfileSwitch).ToWString();
  if (parentPid == 0 || port <= 0 || path.empty()) return 1;

  ScopedHandle parent(OpenProcess(SYNCHRONIZE, FALSE, parentPid));
  // Manual reset: once set it stays set, so the wait after Browser.close also returns at once if
  // the connection has already ended.
  ScopedHandle closed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  HANDLE closedEvent = closed.Get();
  // Replies and events are of no interest here: run whatever comes on the reader.
  auto connection = std::make_shared<DevToolsConnection>([](std::function<void()> task) { task(); });
  if (!connection->Open(port, path, nullptr)) return 0;  // the engine is gone already
  connection->Start(nullptr, [closedEvent]() { SetEvent(closedEvent); });

  bool parentDied = true;
  // Without a handle to the parent, parentDied stays true and the engine is asked to close at
  // once.
  if (parent) {
    HANDLE waits[2] = {parent.Get(), closedEvent};
    // If both are signalled the lower index is returned, so a dead parent wins.
    parentDied = WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0;
  }
  if (!parentDied) return 0;  // the engine closed first: the runtime shut it down
  connection->Send("", "Browser.close", nlohmann::json::object());
  WaitForSingleObject(closedEvent, kCloseTimeoutMs);
  // A second allowance of 10 s, for the process itself: it can outlast its connection and still
  // hold files open in the profile.
  ULONGLONG deadline = GetTickCount64() + kCloseTimeoutMs;
  while (EngineProcess::IsRunning(enginePid) && GetTickCount64() < deadline) Sleep(50);
  if (!profile.empty()) ProfileDirectory::RemoveTree(profile);
  return 0;
}
