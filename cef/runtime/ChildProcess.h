#pragma once
// Starting a process of the runtime's own (the engine, the watchdog) from a program
// path and its arguments, quoted as the started program reads them back.

#include <windows.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // False when CreateProcessW fails (GetLastError tells why). On success the caller
  // owns both handles in pi.
  static bool Start(const std::wstring& program, const std::vector<std::wstring>& args,
                    DWORD creationFlags, PROCESS_INFORMATION* pi);
};
