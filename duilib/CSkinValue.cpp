/*
 * Parses attribute text into numbers, sizes, rectangles, colours and booleans. The integer forms
 * share one comma-separated reader that must consume the whole string. The public parsers write
 * their result only on success, so a caller's default survives a bad value.
 */
#include "duilib/CSkinValue.h"

namespace DuiLib {

namespace {

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// Reads one integer at p, skipping spaces around it; p ends after the spaces.
bool ReadInt(LPCTSTR& p, int& nValue) {
  while (IsSpace(*p)) ++p;
  bool bNegative = false;
  if (*p == L'-' || *p == L'+') {
    bNegative = *p == L'-';
    ++p;
  }
  // A sign must be followed directly by a digit, so "- 5" and an empty string both fail.
  if (*p < L'0' || *p > L'9') return false;
  long long n = 0;
  while (*p >= L'0' && *p <= L'9') {
    n = n * 10 + (*p - L'0');
    // Checked after each digit, so n stays far below overflow however long the text is: 100000
    // passes, 100001 does not.
    if (n > CSkinValue::kMaxMagnitude) return false;
    ++p;
  }
  while (IsSpace(*p)) ++p;
  nValue = static_cast<int>(bNegative ? -n : n);
  return true;
}

}  // namespace

// May leave pValues partly filled on failure, which is why the callers pass local arrays. With
// nCount 2, "10, 20" passes, while "10" and "1,2,3" fail.
bool CSkinValue::ParseInts(LPCTSTR pstrValue, int* pValues, int nCount) {
  if (!pstrValue) return false;
  LPCTSTR p = pstrValue;
  for (int i = 0; i < nCount; ++i) {
    if (i > 0) {
      if (*p != L',') return false;
      ++p;
    }
    if (!ReadInt(p, pValues[i])) return false;
  }
  return *p == L'\0';
}

bool CSkinValue::ParseInt(LPCTSTR pstrValue, int& nValue) {
  int n = 0;
  if (!ParseInts(pstrValue, &n, 1)) return false;
  nValue = n;
  return true;
}

bool CSkinValue::ParseSize(LPCTSTR pstrValue, SIZE& szValue) {
  int n[2] = {};
  if (!ParseInts(pstrValue, n, 2)) return false;
  szValue = {n[0], n[1]};
  return true;
}

bool CSkinValue::ParseRect(LPCTSTR pstrValue, RECT& rcValue) {
  int n[4] = {};
  if (!ParseInts(pstrValue, n, 4)) return false;
  rcValue = {n[0], n[1], n[2], n[3]};
  return true;
}

bool CSkinValue::ParseColor(LPCTSTR pstrValue, DWORD& dwValue) {
  if (!pstrValue) return false;
  LPCTSTR p = pstrValue;
  while (IsSpace(*p)) ++p;
  if (*p != L'#') return false;
  ++p;
  DWORD dw = 0;
  int nDigits = 0;
  for (; HexDigit(*p) >= 0; ++p, ++nDigits) {
    // A ninth digit would shift the first one out of dw.
    if (nDigits == 8) return false;
    dw = (dw << 4) | static_cast<DWORD>(HexDigit(*p));
  }
  while (IsSpace(*p)) ++p;
  if (*p != L'\0') return false;
  if (nDigits == 6) {
    // Six digits carry no alpha, so it is set to opaque: "#102030" becomes 0xFF102030.
    dw |= 0xFF000000;
  } else if (nDigits != 8) {
    return false;
  }
  dwValue = dw;
  return true;
}

// Does no trimming of its own, unlike the number and colour parsers.
bool CSkinValue::ParseBool(LPCTSTR pstrValue, bool& bValue) {
  if (!pstrValue) return false;
  CDuiString s(pstrValue);
  if (s == L"true") {
    bValue = true;
    return true;
  }
  if (s == L"false") {
    bValue = false;
    return true;
  }
  return false;
}

CDuiString CSkinValue::BadValue(LPCTSTR pstrKind, LPCTSTR pstrName, LPCTSTR pstrValue) {
  CDuiString s(L"bad ");
  s += pstrKind;
  s += L" '";
  s += pstrValue;
  s += L"' for '";
  s += pstrName;
  s += L"'";
  return s;
}

}  // namespace DuiLib
