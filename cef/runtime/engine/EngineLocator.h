#pragma once
// Where the engine is: a switch on our command line, else an environment variable,
// else the platform's usual place (Debian's chromium through Wine's Z: drive; on
// Windows the installed Edge or Chrome).

#include <functional>
#include <string>
#include <vector>

class EngineLocator {
 public:
  static const wchar_t kPathSwitch[];   // browser-engine-path
  static const wchar_t kPathVariable[];  // VARNHOLT_ENGINE

  struct Inputs {
    std::wstring switchValue;
    std::wstring variableValue;
    bool underWine = false;
    std::vector<std::wstring> programFolders;  // %ProgramFiles%, %ProgramFiles(x86)%, %LocalAppData%
    std::function<bool(const std::wstring&)> fileExists;
  };

  // The engine's path, or empty with why set. A path that was asked for explicitly
  // and is missing is an error, not a reason to look elsewhere.
  static std::wstring Find(const Inputs& in, std::wstring* why);
  // The inputs of this process.
  static Inputs FromProcess(const std::wstring& switchValue);
};
