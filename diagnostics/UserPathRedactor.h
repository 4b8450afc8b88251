#pragma once
// The Windows user name in paths of the support log: the log records the engine's
// profile and the crash reports' folder, which lie in the user's profile folder, and
// its name is the user's. Each such folder is written as %USERPROFILE%. Pure, but for
// Hide(line), which asks the process for its profile folder.

#include <string>

class UserPathRedactor {
 public:
  static constexpr const wchar_t* kProfileVariable = L"%USERPROFILE%";

  // line with these written as %USERPROFILE%, in any case and with either slash:
  // profileFolder itself ("C:\Users\bob" however long), any "X:\Users\NAME" and
  // "X:\Documents and Settings\NAME", and the Unix views of a profile: a whole
  // ".../drive_c/users/NAME" (Wine's), "/home/NAME" and "Z:\home\NAME". The shared
  // profiles (Public, Default) stay.
  static std::wstring Hide(const std::wstring& line, const std::wstring& profileFolder);
  // As above with this process's USERPROFILE.
  static std::wstring Hide(const std::wstring& line);
};
