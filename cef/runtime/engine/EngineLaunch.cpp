#include "cef/runtime/engine/EngineLaunch.h"

#include <cstdlib>

#include "cef/CefString.h"
#include "cef/runtime/base/RandomName.h"
#include "cef/runtime/engine/ChildProcess.h"
#include "cef/runtime/engine/CrtHandleTable.h"
#include "cef/runtime/engine/EnginePipes.h"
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
// it. The shell opens the engine's ends before it starts the engine, so the engine has
// its pipes from its start: "in" for reading (descriptor 3), "out" for reading and writing
// (descriptor 4, which the engine writes). No open waits: the shell holds "in" open for
// writing too (descriptor 5, not given to the engine) while it opens it for reading.
// "ready", holding the shell's process id, tells the Windows side to open its ends; that
// side removes it once it has (Wine cannot delete a FIFO), and only then does the shell
// let its own end of "in" go, so the engine's input never shows an end before this
// process holds it; from there on this process's end going is the end of the engine's
// input. The shell then removes the rest and waits for the engine: it ends after the
// engine, so its id tells this side when the engine has ended. An engine whose Windows
// side never came is ended after half a minute.
const char kScript[] =
    "d=$1; shift\n"
    "umask 077\n"
    "mkdir -m 700 -- \"$d\" || exit 1\n"
    "mkfifo -m 600 -- \"$d/in\" \"$d/out\" || exit 1\n"
    "exec 5<>\"$d/in\" 3<\"$d/in\" 4<>\"$d/out\"\n"
    "\"$@\" 5<&- &\n"
    "e=$!\n"
    "exec 3<&- 4<&-\n"
    "echo $$ > \"$d/pid\" && mv -f -- \"$d/pid\" \"$d/ready\" || { kill $e; exit 1; }\n"
    "n=0\n"
    "while [ -e \"$d/ready\" ]; do\n"
    "  n=$((n + 1)); if [ $n -gt 600 ]; then kill $e; break; fi; sleep 0.05\n"
    "done\n"
    "exec 5<&-\n"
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

// The process id the shell wrote into "ready" (renamed into place whole); 0 if none.
unsigned ReadProcessId(const std::wstring& path) {
  ScopedHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  char text[32] = {};
  DWORD got = 0;
  if (!file || !ReadFile(file.Get(), text, sizeof(text) - 1, &got, nullptr)) return 0;
  unsigned long pid = strtoul(text, nullptr, 10);
  return pid <= 0xFFFFFFFFul ? static_cast<unsigned>(pid) : 0;
}

std::wstring ErrorText(const wchar_t* what) {
  return std::wstring(what) + L" (error " + std::to_wstring(GetLastError()) + L")";
}
}  // namespace

const char* EngineLaunch::WineShellScript() { return kScript; }

bool EngineLaunch::OnWindows(const std::wstring& engine, std::vector<std::wstring> args, Started* out,
                             std::wstring* why) {
  EnginePipes pipes;
  if (!pipes.Create()) {
    *why = ErrorText(L"no pipe for the engine");
    return false;
  }
  ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job || !SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
    *why = ErrorText(L"no job object for the engine");
    return false;
  }
  PROCESS_INFORMATION pi = {};
  {
    // Inheritable only for this one start, which names them as the only handles the
    // engine inherits; they close as soon as it has its copies, before it runs.
    EnginePipes::ForStart engineEnds;
    if (!pipes.HandOver(&engineEnds)) {
      *why = ErrorText(L"no pipe for the engine");
      return false;
    }
    args.insert(args.begin(), kPipeSwitch);
    args.insert(args.begin() + 1, std::wstring(kIoPipesSwitch) + L"=" +
                                      std::to_wstring(reinterpret_cast<uintptr_t>(engineEnds.read.Get())) + L"," +
                                      std::to_wstring(reinterpret_cast<uintptr_t>(engineEnds.write.Get())));
    ChildProcess::Options options;
    options.creationFlags = CREATE_NO_WINDOW | CREATE_SUSPENDED;
    options.inherit = {engineEnds.read.Get(), engineEnds.write.Get()};
    options.crtDescriptors =
        CrtHandleTable::Build({nullptr, nullptr, nullptr, engineEnds.read.Get(), engineEnds.write.Get()});
    if (!ChildProcess::Start(engine, args, options, &pi)) {
      *why = ErrorText((L"starting " + engine + L" failed").c_str());
      return false;
    }
  }
  ScopedHandle process(pi.hProcess), thread(pi.hThread);
  // In the job before it runs, so that nothing it starts escapes it.
  if (!AssignProcessToJobObject(job.Get(), process.Get())) {
    *why = ErrorText(L"the engine could not be put in its job");
    TerminateProcess(process.Get(), 1);
    return false;
  }
  ResumeThread(thread.Get());
  out->transport.reset(new PipeTransport(pipes.OurRead().Release(), pipes.OurWrite().Release()));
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
  const unsigned shellPid = ReadProcessId(ready);
  // Neither open waits: "out" has its writer, the engine (one that has failed already
  // reads as the end); "in" is asked for writing only, which Wine opens for reading and
  // writing without waiting for a reader (the engine holds its reading end already).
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
  out->shellPid = shellPid;
  return true;
}
