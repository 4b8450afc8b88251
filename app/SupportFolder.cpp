/*
 * Builds the support folder's path from the system's local application-data folder, adding a
 * backslash only where one is lacking.
 */
#include "app/SupportFolder.h"

#include <windows.h>
#include <shlobj.h>

std::wstring GetSupportFolder() {
  wchar_t buffer[MAX_PATH] = L"";
  if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_LOCAL_APPDATA, FALSE) || !buffer[0])
    return std::wstring();
  std::wstring folder(buffer);
  if (folder.back() != L'\\') folder += L'\\';
  return folder + kSupportFolderName;
}
