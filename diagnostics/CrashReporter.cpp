#include "diagnostics/CrashReporter.h"

#include <dbghelp.h>

#include <csignal>
#include <exception>

#include "diagnostics/CrashFolder.h"

namespace {

// Set once by Install, before any crash can use it; read by the crashing thread and the
// helper only.
struct Pending {
  wchar_t folder[MAX_PATH] = L"";
  HANDLE requested = nullptr;  // a crash has been handed over
  HANDLE written = nullptr;    // its report is done (or failed)
  HANDLE writer = nullptr;     // the helper thread; gone once the process is exiting
  EXCEPTION_POINTERS* exception = nullptr;
  DWORD threadId = 0;
  volatile LONG claimed = 0;  // the first crashing thread reports; later ones wait
};
Pending g_pending;

bool WriteDump(HANDLE file, MINIDUMP_EXCEPTION_INFORMATION* info) {
  const MINIDUMP_TYPE detailed = static_cast<MINIDUMP_TYPE>(
      MiniDumpNormal | MiniDumpWithThreadInfo | MiniDumpWithUnloadedModules);
  if (MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, detailed, info, nullptr,
                        nullptr))
    return true;
  // Older dbghelp versions refuse some types: the plain dump still has every stack.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  SetEndOfFile(file);
  return MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, info,
                           nullptr, nullptr) != FALSE;
}

}  // namespace

bool CrashReporter::Install(const std::wstring& folder) {
  if (folder.empty() || folder.size() >= MAX_PATH - 64) return false;
  // Once per process: a second writer thread would race the first for the one crash.
  static volatile LONG installed = 0;
  if (InterlockedExchange(&installed, 1) != 0) return false;
  folder.copy(g_pending.folder, folder.size());
  g_pending.folder[folder.size()] = L'\0';
  // Levels one by one: the crash folder's parent may be new too.
  for (size_t p = folder.find(L'\\'); p != std::wstring::npos; p = folder.find(L'\\', p + 1))
    CreateDirectoryW(folder.substr(0, p).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);

  g_pending.requested = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  g_pending.written = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (!g_pending.requested || !g_pending.written) return false;
  // It waits for the process's one crash, or for the process's end; its handle is kept
  // so that a crash during exit, when it is gone, does not wait for it.
  g_pending.writer = CreateThread(nullptr, 0, &CrashReporter::WriterMain, nullptr, 0, nullptr);
  if (!g_pending.writer) return false;

  SetUnhandledExceptionFilter(&CrashReporter::OnUnhandledException);
  // An exception that leaves a std::thread's function, a noexcept function or a
  // destructor during unwinding ends in std::terminate, not in the filter above.
  std::set_terminate(&CrashReporter::OnTerminate);
  std::signal(SIGABRT, &CrashReporter::OnAbortSignal);
  return true;
}

DWORD WINAPI CrashReporter::WriterMain(LPVOID) {
  WaitForSingleObject(g_pending.requested, INFINITE);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  wchar_t name[96];
  wchar_t path[MAX_PATH + 96];
  if (CrashFolder::ReportName(utc, GetCurrentProcessId(), name, 96) &&
      swprintf(path, MAX_PATH + 96, L"%ls\\%ls", g_pending.folder, name) > 0) {
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      MINIDUMP_EXCEPTION_INFORMATION info;
      info.ThreadId = g_pending.threadId;
      info.ExceptionPointers = g_pending.exception;
      info.ClientPointers = FALSE;  // the pointers are this process's own
      const bool ok = WriteDump(file, &info);
      CloseHandle(file);
      if (!ok) DeleteFileW(path);  // a half-written report helps nobody
    }
  }
  CrashFolder(g_pending.folder).KeepNewest(CrashFolder::kKeptReports);
  SetEvent(g_pending.written);
  return 0;
}

void CrashReporter::ReportAndEnd(EXCEPTION_POINTERS* exception) {
  if (InterlockedCompareExchange(&g_pending.claimed, 1, 0) == 0) {
    g_pending.exception = exception;
    g_pending.threadId = GetCurrentThreadId();
    SetEvent(g_pending.requested);
  }
  // A second crashing thread waits for the first one's report too.
  HANDLE waits[2] = {g_pending.written, g_pending.writer};
  WaitForMultipleObjects(2, waits, FALSE, kWriteTimeoutMs);
  // Nothing more runs in a broken process: no destructors, no exit handlers.
  const DWORD code = exception && exception->ExceptionRecord
                         ? exception->ExceptionRecord->ExceptionCode
                         : kAbortCode;
  TerminateProcess(GetCurrentProcess(), code);
  for (;;) Sleep(INFINITE);
}

void CrashReporter::ReportCurrentContextAndEnd() {
  CONTEXT context;
  RtlCaptureContext(&context);
  EXCEPTION_RECORD record{};
  record.ExceptionCode = kAbortCode;
  record.ExceptionFlags = EXCEPTION_NONCONTINUABLE;
  record.ExceptionAddress = reinterpret_cast<PVOID>(context.Rip);
  EXCEPTION_POINTERS pointers{&record, &context};
  ReportAndEnd(&pointers);
}

// Whichever thread crashed, with whatever stack it has left.
LONG WINAPI CrashReporter::OnUnhandledException(EXCEPTION_POINTERS* exception) {
  ReportAndEnd(exception);
}

void CrashReporter::OnTerminate() { ReportCurrentContextAndEnd(); }

void CrashReporter::OnAbortSignal(int) { ReportCurrentContextAndEnd(); }
