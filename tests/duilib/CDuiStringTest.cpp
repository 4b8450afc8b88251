/*
 * Checks how the string class builds from wide text, copies, appends and compares. Tables of rows
 * drive the building and comparing tests, and null text is expected to behave as empty text
 * throughout. Where a string goes straight into EXPECT_STREQ, the test also leans on its
 * conversion to a text pointer.
 */
#include <gtest/gtest.h>

#include "duilib/CDuiString.h"

using DuiLib::CDuiString;

TEST(CDuiString, BuildsFromTextLengthsAndNull) {
  struct Row {
    LPCTSTR text;
    int nLen;
    LPCTSTR expected;
  } rows[] = {
      {L"abc", -1, L"abc"},
      {L"abcdef", 3, L"abc"},
      {L"abc", 0, L""},
      {L"abc", 99, L"abc"},  // a length past the terminator stops at it
      {nullptr, -1, L""},
      {nullptr, 5, L""},
      {L"\x5FAE\x7AEF", -1, L"\x5FAE\x7AEF"},
  };
  for (const Row& row : rows) {
    CDuiString s(row.text, row.nLen);
    EXPECT_STREQ(s.GetData(), row.expected) << "length " << row.nLen;
    EXPECT_EQ(s.GetLength(), static_cast<int>(wcslen(row.expected)));
    EXPECT_EQ(s.IsEmpty(), *row.expected == L'\0');
  }
  EXPECT_STREQ(CDuiString().GetData(), L"");
}

TEST(CDuiString, CopiesAreIndependent) {
  CDuiString a(L"skin");
  CDuiString b(a);
  b += L"\\";
  CDuiString c;
  c = a;
  a.Empty();
  EXPECT_STREQ(b, L"skin\\");
  EXPECT_STREQ(c, L"skin");
  EXPECT_TRUE(a.IsEmpty());
  // Assigning a string its own text keeps the text.
  c = c.GetData();
  EXPECT_STREQ(c, L"skin");
  // The source lies in the buffer that has to grow, so an append that frees or overwrites it too
  // early would fail here.
  c.Append(c.GetData());
  EXPECT_STREQ(c, L"skinskin");
}

TEST(CDuiString, AppendsAndConcatenates) {
  CDuiString path(L"C:\\app\\");
  CDuiString full = path + L"skin" + CDuiString(L"\\") + L"FormGame.xml";
  EXPECT_STREQ(full, L"C:\\app\\skin\\FormGame.xml");
  EXPECT_STREQ(path, L"C:\\app\\");
  path += full;
  path.Append(nullptr);
  path += static_cast<LPCTSTR>(nullptr);
  // Both null appends add nothing: 7 characters of "C:\app\" plus the 24 of full make 31.
  EXPECT_EQ(path.GetLength(), 7 + full.GetLength());
}

TEST(CDuiString, ComparesWithText) {
  struct Row {
    LPCTSTR a;
    LPCTSTR b;
    // The results are compared as exactly -1, 0 or 1, not merely by sign.
    int nCompare;
    int nCompareNoCase;
  } rows[] = {
      {L"closebtn", L"closebtn", 0, 0},
      {L"closebtn", L"CloseBtn", 1, 0},
      {L"a", L"b", -1, -1},
      {L"b", L"A", 1, 1},
      {L"ab", L"abc", -1, -1},
      {L"", nullptr, 0, 0},
      {L"x", nullptr, 1, 1},
  };
  for (const Row& row : rows) {
    CDuiString s(row.a);
    EXPECT_EQ(s.Compare(row.b), row.nCompare) << "'" << s.GetData() << "'";
    EXPECT_EQ(s.CompareNoCase(row.b), row.nCompareNoCase) << "'" << s.GetData() << "'";
    EXPECT_EQ(s == row.b, row.nCompare == 0);
    EXPECT_EQ(s != row.b, row.nCompare != 0);
  }
}
