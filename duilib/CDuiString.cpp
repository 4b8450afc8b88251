/*
 * Wraps a std::wstring and reads a null argument as empty text through OrEmpty. Each way in from a
 * raw pointer stops at the first zero, so the text holds no inner zero and its length agrees with
 * what a reader of GetData sees. The + operators copy this string and extend the copy through
 * Append or +=.
 */
#include "duilib/CDuiString.h"

#include <cwchar>

namespace DuiLib {

namespace {

LPCTSTR OrEmpty(LPCTSTR s) { return s ? s : L""; }

}  // namespace

CDuiString::CDuiString() = default;

CDuiString::CDuiString(LPCTSTR s, int nLen) {
  if (!s) return;
  if (nLen < 0) {
    m_str.assign(s);
  } else {
    // Never reads past the terminating zero, whatever length the caller claims.
    m_str.assign(s, wcsnlen(s, static_cast<size_t>(nLen)));
  }
}

CDuiString::CDuiString(const CDuiString& src) = default;
CDuiString::CDuiString(CDuiString&& src) noexcept = default;
CDuiString::~CDuiString() = default;
CDuiString& CDuiString::operator=(const CDuiString& src) = default;
CDuiString& CDuiString::operator=(CDuiString&& src) noexcept = default;

CDuiString& CDuiString::operator=(LPCTSTR s) {
  // s may point into this string's own buffer.
  std::wstring copy(OrEmpty(s));
  m_str.swap(copy);
  return *this;
}

// The pointer stays good only until the text is next changed or destroyed; the LPCTSTR conversion
// hands out the same one.
LPCTSTR CDuiString::GetData() const { return m_str.c_str(); }
CDuiString::operator LPCTSTR() const { return m_str.c_str(); }
int CDuiString::GetLength() const { return static_cast<int>(m_str.size()); }
bool CDuiString::IsEmpty() const { return m_str.empty(); }
void CDuiString::Empty() { m_str.clear(); }

void CDuiString::Append(LPCTSTR s) {
  // Copied first because s may point into m_str, whose buffer can move as it grows.
  std::wstring tail(OrEmpty(s));
  m_str += tail;
}

CDuiString& CDuiString::operator+=(LPCTSTR s) {
  Append(s);
  return *this;
}

CDuiString& CDuiString::operator+=(const CDuiString& s) {
  m_str += s.m_str;
  return *this;
}

CDuiString CDuiString::operator+(LPCTSTR s) const {
  CDuiString result(*this);
  result.Append(s);
  return result;
}

CDuiString CDuiString::operator+(const CDuiString& s) const {
  CDuiString result(*this);
  result += s;
  return result;
}

bool CDuiString::operator==(LPCTSTR s) const { return Compare(s) == 0; }
bool CDuiString::operator!=(LPCTSTR s) const { return Compare(s) != 0; }
bool CDuiString::operator==(const CDuiString& s) const { return m_str == s.m_str; }
bool CDuiString::operator!=(const CDuiString& s) const { return m_str != s.m_str; }

int CDuiString::Compare(LPCTSTR s) const {
  int n = m_str.compare(OrEmpty(s));
  // Brought down to -1, 0 or 1, the same range that CompareNoCase returns.
  return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int CDuiString::CompareNoCase(LPCTSTR s) const {
  // CompareStringOrdinal returns CSTR_LESS_THAN (1), CSTR_EQUAL (2) or CSTR_GREATER_THAN (3).
  int n = ::CompareStringOrdinal(m_str.c_str(), GetLength(), OrEmpty(s), -1, TRUE);
  // A return of 0 means the call failed, and the case-sensitive order stands in. Otherwise
  // subtracting 2 maps 1, 2, 3 to -1, 0, 1.
  return n == 0 ? Compare(s) : n - CSTR_EQUAL;
}

}  // namespace DuiLib
