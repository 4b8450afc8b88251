#include "cef/runtime/engine/EngineLaunch.h"

#include "cef/CefString.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/engine/ChildProcess.h"
#include "cef/runtime/engine/CrtHandleTable.h"
#include "cef/runtime/engine/ProfileDirectory.h"
#include "cef/runtime/engine/WinePlatform.h"
#include "cef/runtime/protocol/PipeTransport.h"

const wchar_t EngineLaunch::kPipeSwitch[] = L"--remote-debugging-pipe";
const wchar_t EngineLaunch::kIoPipesSwitch[] = L"--remote-debugging-io-pipes";

namespace {
const wchar_t kUnixShell[] = L"/bin/sh";
const DWORD kFifoWaitMs = 20000;
const DWORD kFifoPollMs = 5;

// $1: a folder that does not exist yet. It is made private to the user, the FIFOs in
// it. The shell holds "out" open for reading and writing while it starts the engine, so
// that no open of it waits (the Windows side opens it inside the wineserver, where a
// wait would stop every Wine process); the engine inherits that end and the shell lets
// its own go, so the engine is the only writer and its end shows as the end of "out".
// The engine opens "in" for reading only, so that this process's end of it, when it
// goes, is the end of the engine's input. "ready" tells the Windows side to open its
// ends; it removes "ready" once it has (Wine cannot delete a FIFO), and the shell then
// removes the rest. An engine whose Windows side never came is ended after half a minute.
const char kScript[] =
    "d=$1; shift\n"
    "umask 077\n"
    "mkdir -m 700 -- \"$d\" || exit 1\n"
    "mkfifo -m 600 -- \"$d/in\" \"$d/out\" || exit 1\n"
    "exec 4<>\"$d/out\"\n"
    "\"$@\" 3<\"$d/in\" &\n"
    "e=$!\n"
    "exec 4<&-\n"
    ": > \"$d/ready\"\n"
    "n=0\n"
    "while [ -e \"$d/ready\" ]; do\n"
    "  n=$((n + 1)); if [ $n -gt 600 ]; then kill $e; break; fi; sleep 0.05\n"
    "done\n"
    "rm -rf -- \"$d\"\n"
    "wait $e\n";

bool WaitForFile(const std::wstring& path, DWORD timeoutMs) {
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!ProfileDirectory::Exists(path)) {
    if (GetTickCount64() >= deadline) return false;
    Sleep(kFifoPollMs);
  }
  return true;
}

std::wstring ErrorText(const wchar_t* what) {
  return std::wstring(what) + L" (error " + std::to_wstring(GetLastError()) + L")";
}
}  // namespace

const char* EngineLaunch::WineShellScript() { return kScript; }

bool EngineLaunch::OnWindows(const std::wstring& engine, std::vector<std::wstring> args, Started* out,
                             std::wstring* why) {
  SECURITY_ATTRIBUTES inheritable = {sizeof(inheritable), nullptr, TRUE};
  HANDLE toEngineRead = nullptr, toEngineWrite = nullptr, fromEngineRead = nullptr, fromEngineWrite = nullptr;
  if (!CreatePipe(&toEngineRead, &toEngineWrite, &inheritable, 0)) {
    *why = ErrorText(L"no pipe for the engine");
    return false;
  }
  ScopedHandle childIn(toEngineRead), ourOut(toEngineWrite);
  if (!CreatePipe(&fromEngineRead, &fromEngineWrite, &inheritable, 0)) {
    *why = ErrorText(L"no pipe for the engine");
    return false;
  }
  ScopedHandle ourIn(fromEngineRead), childOut(fromEngineWrite);
  SetHandleInformation(ourOut.Get(), HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(ourIn.Get(), HANDLE_FLAG_INHERIT, 0);

  args.insert(args.begin(), kPipeSwitch);
  args.insert(args.begin() + 1, std::wstring(kIoPipesSwitch) + L"=" +
                                    std::to_wstring(reinterpret_cast<uintptr_t>(childIn.Get())) + L"," +
                                    std::to_wstring(reinterpret_cast<uintptr_t>(childOut.Get())));
  ChildProcess::Options options;
  options.creationFlags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
  options.inherit = {childIn.Get(), childOut.Get()};
  options.crtDescriptors = CrtHandleTable::Build({nullptr, nullptr, nullptr, childIn.Get(), childOut.Get()});

  ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    *why = ErrorText(L"no job object for the engine");
    return false;
  }
  PROCESS_INFORMATION pi = {};
  if (!ChildProcess::Start(engine, args, options, &pi)) {
    *why = ErrorText((L"starting " + engine + L" failed").c_str());
    return false;
  }
  ScopedHandle process(pi.hProcess), thread(pi.hThread);
  // In the job before it runs, so that nothing it starts escapes it.
  if (!AssignProcessToJobObject(job.Get(), process.Get())) {
    *why = ErrorText(L"the engine could not be put in its job");
    TerminateProcess(process.Get(), 1);
    return false;
  }
  ResumeThread(thread.Get());
  // The engine's ends are the engine's now: our copies would keep its input open.
  childIn.Reset();
  childOut.Reset();
  out->transport.reset(new PipeTransport(ourIn.Release(), ourOut.Release()));
  out->process = std::move(process);
  out->job = std::move(job);
  return true;
}

bool EngineLaunch::UnderWine(const std::wstring& engine, std::vector<std::wstring> args, Started* out,
                             std::wstring* why) {
  std::wstring unixEngine = WinePlatform::ToUnixPath(engine);
  std::wstring shell = WinePlatform::ToWindowsPath(kUnixShell);
  if (unixEngine.empty() || shell.empty()) {
    *why = L"the engine " + engine + L" or the shell " + kUnixShell + L" has no path on both sides";
    return false;
  }
  wchar_t temp[MAX_PATH + 1];
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring name = RandomName::Make(L"varnholt-devtools-");
  if (n == 0 || n > MAX_PATH || name.empty()) {
    *why = L"no private folder for the engine's pipes";
    return false;
  }
  const std::wstring folder = ProfileDirectory::Join(temp, name);
  const std::wstring unixFolder = WinePlatform::ToUnixPath(folder);
  if (unixFolder.empty()) {
    *why = L"the folder " + folder + L" has no Unix path";
    return false;
  }
  std::vector<std::wstring> shellArgs = {L"-c", CefString::Utf8ToWide(kScript), L"sh", unixFolder, unixEngine,
                                         kPipeSwitch};
  shellArgs.insert(shellArgs.end(), args.begin(), args.end());
  PROCESS_INFORMATION pi = {};
  if (!ChildProcess::Start(shell, shellArgs, ChildProcess::Options{CREATE_NO_WINDOW, {}, {}}, &pi)) {
    *why = ErrorText((L"starting the shell " + shell + L" failed").c_str());
    return false;
  }
  // A Linux process started from Wine has no handles worth keeping.
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (pi.hThread) CloseHandle(pi.hThread);

  const std::wstring in = ProfileDirectory::Join(folder, L"in");
  const std::wstring fromEngine = ProfileDirectory::Join(folder, L"out");
  const std::wstring ready = ProfileDirectory::Join(folder, L"ready");
  if (!WaitForFile(ready, kFifoWaitMs)) {
    *why = L"the engine's pipes were not made within " + std::to_wstring(kFifoWaitMs / 1000) + L" s";
    return false;
  }
  // Neither open waits. "out" first: its writer is the engine's shell, waiting for "in"
  // and holding "out" until the engine is up (or has failed, which then reads as the
  // end); "in" opens for reading and writing here, so it never waits.
  ScopedHandle fromEngineHandle(
      CreateFileW(fromEngine.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ScopedHandle toEngine(CreateFileW(in.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!toEngine || !fromEngineHandle) {
    *why = ErrorText(L"the engine's pipes could not be opened");
    return false;
  }
  // Open ends outlive their names: once "ready" is gone the shell removes the rest, and
  // nothing can find them from there on.
  DeleteFileW(ready.c_str());
  out->transport.reset(new PipeTransport(fromEngineHandle.Release(), toEngine.Release()));
  return true;
}
