#pragma once
// What differs when the program runs under Wine on Linux: the engine is a Linux
// program and takes Unix paths.

#include <string>

class WinePlatform {
 public:
  // ntdll exports wine_get_version under Wine only.
  static bool IsWine();
  // The Unix path of a Windows path, through kernel32's wine_get_unix_file_name; empty
  // when not under Wine or when the path has no Unix counterpart.
  static std::wstring ToUnixPath(const std::wstring& windowsPath);
  // The Windows path of a Unix path, through kernel32's wine_get_dos_file_name; empty
  // when not under Wine.
  static std::wstring ToWindowsPath(const std::wstring& unixPath);
  // The translation for Wine's Z: drive (the Unix root) alone, when the call above
  // cannot be had: Z:\usr\bin -> /usr/bin; empty for any other drive.
  static std::wstring ZDriveToUnixPath(const std::wstring& windowsPath);
};
