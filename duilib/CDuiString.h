#pragma once
// Owned UTF-16 text: the window library's string type. Never null: an empty string
// reads as L"".
#include <windows.h>

#include <string>

namespace DuiLib {

class CDuiString {
 public:
  CDuiString();
  // nLen < 0 takes s up to its terminating zero; a null s gives empty text.
  CDuiString(LPCTSTR s, int nLen = -1);
  CDuiString(const CDuiString& src);
  CDuiString(CDuiString&& src) noexcept;
  ~CDuiString();

  CDuiString& operator=(const CDuiString& src);
  CDuiString& operator=(CDuiString&& src) noexcept;
  CDuiString& operator=(LPCTSTR s);

  LPCTSTR GetData() const;
  operator LPCTSTR() const;
  int GetLength() const;
  bool IsEmpty() const;
  void Empty();

  void Append(LPCTSTR s);
  CDuiString& operator+=(LPCTSTR s);
  CDuiString& operator+=(const CDuiString& s);
  CDuiString operator+(LPCTSTR s) const;
  CDuiString operator+(const CDuiString& s) const;

  bool operator==(LPCTSTR s) const;
  bool operator!=(LPCTSTR s) const;
  bool operator==(const CDuiString& s) const;
  bool operator!=(const CDuiString& s) const;
  // Ordinal comparison: < 0, 0 or > 0. A null argument compares as empty text.
  int Compare(LPCTSTR s) const;
  // Ordinal comparison after simple case folding (the system's, locale-independent).
  int CompareNoCase(LPCTSTR s) const;

 private:
  std::wstring m_str;
};

}  // namespace DuiLib
