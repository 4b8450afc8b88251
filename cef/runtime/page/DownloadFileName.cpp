#include "cef/runtime/page/DownloadFileName.h"

#include <cwchar>
#include <cwctype>

namespace {
bool IsForbidden(wchar_t c) {
  return c < 0x20 || c == 0x7F || std::wcschr(L"<>:\"/\\|?*", c) != nullptr;
}

// CON, PRN, AUX, NUL, COM1-9 and LPT1-9 name devices whatever their extension.
bool IsDeviceName(const std::wstring& name) {
  std::wstring stem = name.substr(0, name.find(L'.'));
  while (!stem.empty() && stem.back() == L' ') stem.pop_back();
  for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
  if (stem == L"CON" || stem == L"PRN" || stem == L"AUX" || stem == L"NUL" || stem == L"CONIN$" || stem == L"CONOUT$")
    return true;
  return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
         ((stem[3] >= L'1' && stem[3] <= L'9') || stem[3] == 0xB9 || stem[3] == 0xB2 || stem[3] == 0xB3);
}
}  // namespace

std::wstring DownloadFileName::Sanitise(const std::wstring& suggested) {
  // Only the last part of a path.
  const size_t slash = suggested.find_last_of(L"/\\");
  std::wstring name = slash == std::wstring::npos ? suggested : suggested.substr(slash + 1);
  for (wchar_t& c : name)
    if (IsForbidden(c)) c = L'_';
  // Windows drops trailing dots and spaces; leading ones hide or confuse the name.
  while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
  size_t first = name.find_first_not_of(L" .");
  name = first == std::wstring::npos ? std::wstring() : name.substr(first);
  if (name.size() > kMaxLength) {
    const size_t dot = name.rfind(L'.');
    std::wstring extension = dot != std::wstring::npos && name.size() - dot <= 16 ? name.substr(dot) : std::wstring();
    name = name.substr(0, kMaxLength - extension.size()) + extension;
  }
  if (name.empty()) return kFallback;
  if (IsDeviceName(name)) name = L"_" + name;
  return name;
}
