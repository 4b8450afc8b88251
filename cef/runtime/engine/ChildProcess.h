#pragma once
// Starting a process of the runtime's own (the engine, a shell under Wine) from a
// program path and its arguments, quoted as the started program reads them back.

#include <windows.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  struct Options {
    DWORD creationFlags = 0;
    // The only handles the child inherits (none when empty).
    std::vector<HANDLE> inherit;
    // The C runtime's inherited-descriptor table (CrtHandleTable), if any.
    std::vector<BYTE> crtDescriptors;
  };

  // False when CreateProcessW fails (GetLastError tells why). On success the caller
  // owns both handles in pi.
  static bool Start(const std::wstring& program, const std::vector<std::wstring>& args,
                    const Options& options, PROCESS_INFORMATION* pi);
  static std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& args);
};
