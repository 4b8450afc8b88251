/*
 * Converts between UTF-8 and UTF-16 by asking Windows twice, first for the length and then for the
 * text.
 */
#include "cef/CefString.h"

#include <windows.h>

// Null becomes empty text, since a std::string must not be built from a null pointer.
CefString::CefString(const char* s) : m_str(Utf8ToWide(s ? s : "")) {}
CefString::CefString(const std::string& s) : m_str(Utf8ToWide(s)) {}

std::string CefString::ToString() const { return WideToUtf8(m_str); }
void CefString::FromString(const std::string& utf8) { m_str = Utf8ToWide(utf8); }

std::wstring CefString::Utf8ToWide(const std::string& utf8) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered first.
  if (utf8.empty()) return std::wstring();
  // With an explicit length no terminator is counted: the bytes C3 A9 give n = 1.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &out[0], n);
  return out;
}

std::string CefString::WideToUtf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}
