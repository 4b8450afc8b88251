#pragma once
// A Linux shell command run from a test under Wine, and what it printed. A Linux
// program started from Wine gives no handle to wait on, so the command's output goes
// to a file that appears whole once it is done.

#include <windows.h>

#include <string>

class LinuxCommand {
 public:
  // False when not under Wine, or when the command did not finish within timeoutMs.
  static bool Run(const std::string& script, std::string* output, DWORD timeoutMs = 10000);
};
