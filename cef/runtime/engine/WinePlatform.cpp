/*
 * Detects Wine and translates paths between their Windows and Unix forms with functions that Wine
 * adds to the system libraries. They are looked up at run time, because a program that imported
 * them directly would not load on Windows. ToUnixPath falls back on the plain Z: translation when
 * its function is absent, while ToWindowsPath then returns an empty string.
 */
#include "cef/runtime/engine/WinePlatform.h"

#include <windows.h>

#include "cef/CefString.h"

bool WinePlatform::IsWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring WinePlatform::ToUnixPath(const std::wstring& windowsPath) {
  typedef char*(CDECL * UnixFileName)(const wchar_t*);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  UnixFileName toUnix =
      kernel32 ? reinterpret_cast<UnixFileName>(
                     reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_unix_file_name")))
               : nullptr;
  if (!toUnix) return ZDriveToUnixPath(windowsPath);
  char* unixPath = toUnix(windowsPath.c_str());
  if (!unixPath) return std::wstring();
  // Copied before the buffer is freed. Trailing slashes are then dropped, except the one that is
  // the root itself.
  std::wstring result = CefString::Utf8ToWide(unixPath);
  HeapFree(GetProcessHeap(), 0, unixPath);  // the call's documented allocator
  while (result.size() > 1 && result.back() == L'/') result.pop_back();
  return result;
}

std::wstring WinePlatform::ToWindowsPath(const std::wstring& unixPath) {
  typedef wchar_t*(CDECL * DosFileName)(const char*);
  HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
  DosFileName toDos =
      kernel32 ? reinterpret_cast<DosFileName>(
                     reinterpret_cast<void*>(GetProcAddress(kernel32, "wine_get_dos_file_name")))
               : nullptr;
  if (!toDos) return std::wstring();
  // The function takes the Unix path as bytes, so it goes in as UTF-8.
  std::string narrow = CefString::WideToUtf8(unixPath);
  wchar_t* dosPath = toDos(narrow.c_str());
  if (!dosPath) return std::wstring();
  std::wstring result = dosPath;
  HeapFree(GetProcessHeap(), 0, dosPath);  // the call's documented allocator
  return result;
}

std::wstring WinePlatform::ZDriveToUnixPath(const std::wstring& windowsPath) {
  // The separator is required because Z:usr is relative to the drive's current folder, not to its
  // root.
  if (windowsPath.size() < 3 || (windowsPath[0] != L'Z' && windowsPath[0] != L'z') ||
      windowsPath[1] != L':' || (windowsPath[2] != L'\\' && windowsPath[2] != L'/'))
    return std::wstring();
  std::wstring result = windowsPath.substr(2);
  for (wchar_t& c : result)
    if (c == L'\\') c = L'/';
  while (result.size() > 1 && result.back() == L'/') result.pop_back();
  return result;
}
