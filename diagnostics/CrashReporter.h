#pragma once
// Crash reports: an unhandled exception on any thread of the process, an uncaught C++
// exception (std::terminate, also on a std::thread) or abort() writes a minidump into
// the crash folder and ends the process with the exception's code.
//
// The dump is written by a helper thread started at Install: the crashing thread may
// be out of stack or hold locks, so it only hands over its exception and waits. The
// helper then keeps the newest CrashFolder::kKeptReports reports.

#include <windows.h>

#include <string>

class CrashReporter {
 public:
  // The exception code of a report made for std::terminate or abort().
  static constexpr DWORD kAbortCode = 0xE0564801;
  // How long the crashing thread waits for its report before the process ends anyway.
  static constexpr DWORD kWriteTimeoutMs = 60000;

  // Main thread, once, early in start-up. folder (no trailing backslash) is created if
  // missing. False when the helper thread could not start (crashes then go unreported)
  // or when it was installed before.
  static bool Install(const std::wstring& folder);

 private:
  static LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception);
  static void OnTerminate();
  static void OnAbortSignal(int);
  static DWORD WINAPI WriterMain(LPVOID);
  [[noreturn]] static void ReportAndEnd(EXCEPTION_POINTERS* exception);
  [[noreturn]] static void ReportCurrentContextAndEnd();
};
