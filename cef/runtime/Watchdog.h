#pragma once
// The watchdog sub-process (--type=watchdog): it holds a DevTools connection of its own
// to the engine and closes the engine when the main process dies without shutting the
// runtime down (killed, crashed), so no orphaned engine keeps the profile. It ends by
// itself when the engine goes.

#include <string>
#include <vector>

#include "cef/CefCommandLine.h"

class Watchdog {
 public:
  static const wchar_t kProcessType[];

  // The switches that start a watchdog for this engine.
  static std::vector<std::wstring> Arguments(unsigned parentPid, int port, const std::wstring& path,
                                             unsigned enginePid, const std::wstring& temporaryProfile);
  // The role's body; its exit code.
  static int Run(CefRefPtr<CefCommandLine> commandLine);
};
