#pragma once
// Starting the engine: find it, claim its profile, launch it headless with its DevTools
// on two pipes. Blocking; runs on whichever thread starts the engine.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "cef/runtime/base/ScopedHandle.h"
#include "cef/runtime/engine/ProfileClaim.h"
#include "cef/runtime/protocol/DevToolsTransport.h"

class EngineProcess {
 public:
  struct Options {
    std::wstring enginePathSwitch;  // --browser-engine-path, if given
    std::wstring cachePath;         // empty: a temporary profile
    std::wstring locale;
    std::vector<std::wstring> ourSwitches;
    // The engine's pixels per CSS pixel (ScreenScale::Highest at the runtime's start).
    double deviceScale = 1.0;
    // A restart after our own engine died: its profile, and our claim on it, carry over.
    std::wstring reuseProfile;
    bool reuseIsTemporary = false;
    std::shared_ptr<ProfileClaim> reuseClaim;
  };

  EngineProcess() {}
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  // False with why set (for the one line every browser window shows).
  bool Start(const Options& options, std::wstring* why);
  // The engine's DevTools, once: whoever takes it talks to the engine.
  std::unique_ptr<DevToolsTransport> TakeTransport() { return std::move(m_transport); }

  const std::wstring& ProfileDir() const { return m_profileDir; }
  bool TemporaryProfile() const { return m_temporary; }
  std::shared_ptr<ProfileClaim> Claim() const { return m_claim; }
  // Last resort once the engine did not close when asked (Windows; under Wine the
  // engine ends when its input closes).
  void Terminate();
  // The engine's own process id as it reports it (a Unix pid under Wine).
  void SetEnginePid(unsigned pid) { m_enginePid = pid; }
  unsigned EnginePid() const { return m_enginePid; }
  // True once the engine's process is known to have ended (at most timeoutMs), or was
  // never started: on Windows its process handle tells, under Wine the shell that waits
  // for it, or else the id the engine reported. False when a launch was made and none of
  // them is known: the engine may still be running.
  bool WaitUntilGone(DWORD timeoutMs) const;
  // Whether the process pid is still running; under Wine through /proc.
  static bool IsRunning(unsigned pid);

 private:
  bool ChooseProfile(const Options& options, std::wstring* why);

  std::wstring m_profileDir;
  bool m_temporary = false;
  std::shared_ptr<ProfileClaim> m_claim;
  unsigned m_enginePid = 0;
  unsigned m_shellPid = 0;  // Wine only
  bool m_launched = false;  // a launch was tried: an engine may be running
  std::unique_ptr<DevToolsTransport> m_transport;
  ScopedHandle m_process;
  ScopedHandle m_job;
};
