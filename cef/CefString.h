/*
 * Wraps a single std::wstring and converts when narrow text goes in or out. The constructors are
 * implicit, so wide and narrow strings can be passed directly where a CefString is expected.
 */
#pragma once
// Text towards the runtime: UTF-16, with UTF-8 conversions for the wire.

#include <string>

class CefString {
 public:
  CefString() {}
  // Null counts as empty text.
  CefString(const wchar_t* s) : m_str(s ? s : L"") {}
  CefString(const std::wstring& s) : m_str(s) {}
  CefString(std::wstring&& s) : m_str(std::move(s)) {}
  // UTF-8.
  CefString(const char* s);
  CefString(const std::string& s);

  // The pointer holds until this string is changed or destroyed.
  const wchar_t* c_str() const { return m_str.c_str(); }
  size_t length() const { return m_str.length(); }
  bool empty() const { return m_str.empty(); }
  void clear() { m_str.clear(); }

  const std::wstring& ToWString() const { return m_str; }
  std::string ToString() const;  // UTF-8
  void FromWString(const std::wstring& s) { m_str = s; }
  void FromString(const std::string& utf8);

  operator std::wstring() const { return m_str; }

  bool operator==(const CefString& o) const { return m_str == o.m_str; }
  bool operator!=(const CefString& o) const { return m_str != o.m_str; }
  // Compares code units, not language order, so "Z" sorts before "a".
  bool operator<(const CefString& o) const { return m_str < o.m_str; }

  static std::wstring Utf8ToWide(const std::string& utf8);
  static std::string WideToUtf8(const std::wstring& wide);

 private:
  std::wstring m_str;
};
