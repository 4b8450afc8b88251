#pragma once
// Starting the engine: find it, choose its profile, launch it headless and read the
// DevTools endpoint it opened. Blocking; runs on whichever thread starts the engine.

#include <windows.h>

#include <string>
#include <vector>

#include "cef/runtime/ScopedHandle.h"

class EngineProcess {
 public:
  struct Options {
    std::wstring enginePathSwitch;  // --browser-engine-path, if given
    std::wstring cachePath;         // empty: a temporary profile
    std::wstring locale;
    std::vector<std::wstring> ourSwitches;
    // A restart after our own engine died: its profile is ours, whatever its lock says.
    std::wstring reuseProfile;
    bool reuseIsTemporary = false;
  };

  EngineProcess() {}
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // False with why set (for the one line every browser window shows).
  bool Start(const Options& options, std::wstring* why);

  int Port() const { return m_port; }
  const std::wstring& WebSocketPath() const { return m_wsPath; }
  const std::wstring& ProfileDir() const { return m_profileDir; }
  bool TemporaryProfile() const { return m_temporary; }
  // On Windows, a handle to wait on; under Wine none can be had.
  HANDLE Process() const { return m_process.Get(); }
  // Last resort once the engine did not close when asked (Windows only).
  void Terminate();
  // The engine's own process id as it reports it (a Unix pid under Wine).
  void SetEnginePid(unsigned pid) { m_enginePid = pid; }
  unsigned EnginePid() const { return m_enginePid; }
  // True once the engine's process has ended (at most timeoutMs).
  bool WaitUntilGone(DWORD timeoutMs) const;
  // Whether the process pid is still running; under Wine through /proc.
  static bool IsRunning(unsigned pid);

 private:
  bool ChooseProfile(const Options& options, std::wstring* why);
  bool Launch(const std::wstring& engine, const std::vector<std::wstring>& args, std::wstring* why);
  bool WaitForEndpoint(std::wstring* why);

  int m_port = 0;
  std::wstring m_wsPath;
  std::wstring m_profileDir;
  bool m_temporary = false;
  unsigned m_enginePid = 0;
  ScopedHandle m_process;
};
