#include "app/CachePath.h"

#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <mutex>

bool CreateDirectoryTree(const wchar_t* path) {
  if (!path) return false;
  const std::wstring full(path);
  for (size_t p = full.find(L'\\'); p != std::wstring::npos; p = full.find(L'\\', p + 1)) {
    const std::wstring prefix = full.substr(0, p + 1);
    // An existing prefix is left alone, whatever it is (drive root, folder, file).
    if (!PathFileExistsW(prefix.c_str()) && !CreateDirectoryW(prefix.c_str(), nullptr))
      return false;
  }
  if (!PathFileExistsW(full.c_str()) && !CreateDirectoryW(full.c_str(), nullptr)) return false;
  return true;
}

std::wstring WithTrailingBackslash(const std::wstring& folder) {
  if (folder.empty() || folder.back() == L'\\') return folder;
  return folder + L'\\';
}

std::wstring GetCachePath() {
  static std::wstring kept;
  static std::once_flag once;
  std::call_once(once, [] {
    wchar_t buffer[MAX_PATH] = L"";
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, FALSE)) buffer[0] = L'\0';
    kept = WithTrailingBackslash(buffer);
    // Not examined: the runtime copes with a cache folder it cannot use.
    CreateDirectoryTree(kept.c_str());
  });
  return kept;
}

std::wstring SlotCachePath(const std::wstring& appDataFolder, int slot) {
  if (slot <= 0 || appDataFolder.empty()) return std::wstring();
  if (slot == 1) return appDataFolder;
  return WithTrailingBackslash(appDataFolder) + kSlotProfilesFolder + std::to_wstring(slot) + L'\\';
}

std::wstring GetSlotCachePath(int slot) {
  const std::wstring path = SlotCachePath(GetCachePath(), slot);
  // Slot 1's folder GetCachePath has made already. Not examined: the runtime copes with a
  // cache folder it cannot use.
  if (slot > 1 && !path.empty()) CreateDirectoryTree(path.c_str());
  return path;
}
