#include "cef/runtime/engine/EngineProcess.h"

#include <cstring>

#include "cef/runtime/engine/EngineArguments.h"
#include "cef/runtime/engine/EngineLaunch.h"
#include "cef/runtime/engine/EngineLocator.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "cef/runtime/engine/WinePlatform.h"

bool EngineProcess::ChooseProfile(const Options& options, std::wstring* why) {
  if (!options.reuseProfile.empty()) {
    m_profileDir = options.reuseProfile;
    m_temporary = options.reuseIsTemporary;
    m_claim = options.reuseClaim;
    return true;
  }
  std::wstring cache = options.cachePath;
  while (cache.size() > 3 && (cache.back() == L'\\' || cache.back() == L'/')) cache.pop_back();
  // No cache folder, or one that another start of ours holds: a profile of our own
  // that nothing else reads, removed at shutdown.
  auto claim = std::make_shared<ProfileClaim>();
  if (!cache.empty() && claim->Take(cache)) {
    CreateDirectoryW(cache.c_str(), nullptr);  // usually there already
    m_profileDir = cache;
    m_temporary = false;
    m_claim = claim;
    return true;
  }
  m_profileDir = ProfileDirectory::CreateTemporary(claim.get());
  m_temporary = true;
  m_claim = claim;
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

  EngineArguments::Inputs in;
  bool wine = WinePlatform::IsWine();
  in.profileDir = wine ? WinePlatform::ToUnixPath(m_profileDir) : m_profileDir;
  if (in.profileDir.empty()) {
    *why = L"the profile folder " + m_profileDir + L" has no Unix path";
    return false;
  }
  in.locale = options.locale;
  in.screenWidth = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  in.ourSwitches = options.ourSwitches;
  in.deviceScale = options.deviceScale;
  std::vector<std::wstring> args = EngineArguments::Build(in);
  EngineLaunch::Started started;
  m_launched = true;
  bool ok = wine ? EngineLaunch::UnderWine(engine, args, &started, why)
                 : EngineLaunch::OnWindows(engine, args, &started, why);
  if (!ok) return false;
  m_transport = std::move(started.transport);
  m_process = std::move(started.process);
  m_job = std::move(started.job);
  m_shellPid = started.shellPid;
  return true;
}

void EngineProcess::Terminate() {
  if (m_job) TerminateJobObject(m_job.Get(), 1);
}

bool EngineProcess::IsRunning(unsigned pid) {
  if (pid == 0) return false;
  if (!WinePlatform::IsWine()) {
    ScopedHandle process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    return process && WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
  }
  // Wine's Z: drive is the Unix root. A process that has ended but whose parent has not
  // reaped it yet is a zombie: gone for our purposes.
  std::wstring status = L"Z:\\proc\\" + std::to_wstring(pid) + L"\\status";
  ScopedHandle file(CreateFileW(status.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  char buffer[512];
  DWORD read = 0;
  if (!ReadFile(file.Get(), buffer, sizeof(buffer) - 1, &read, nullptr)) return false;
  buffer[read] = 0;
  const char* state = strstr(buffer, "State:");
  if (!state) return true;
  state += 6;
  while (*state == ' ' || *state == '\t') ++state;
  return *state != 'Z' && *state != 'X';
}

bool EngineProcess::WaitUntilGone(DWORD timeoutMs) const {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  if (!m_launched) return true;
  if (m_process) return WaitForSingleObject(m_process.Get(), timeoutMs) == WAIT_OBJECT_0;
  // The shell outlives the engine it waits for; the engine's own id is known only once it
  // has answered, and not at all when it never did.
  const unsigned pid = m_shellPid ? m_shellPid : m_enginePid;
  if (pid == 0) return false;
  while (IsRunning(pid)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(20);
  }
  return true;
}
