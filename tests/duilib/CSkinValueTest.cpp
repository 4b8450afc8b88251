/*
 * Checks the parsers that turn skin attribute text into numbers, sizes, rectangles, colours and
 * booleans. Each parser reports success by its return value and delivers the result through a
 * reference. The tables and lists pair accepted spellings with near misses, so loosening a parser
 * shows up here.
 */
#include <gtest/gtest.h>

#include "duilib/CSkinValue.h"

using DuiLib::CSkinValue;

TEST(CSkinValue, Numbers) {
  struct Row {
    // Blanks around a number are accepted, blanks inside it are not, and 100000 is the largest
    // value these rows let through.
    LPCTSTR text;
    bool bOk;
    int n;
  } rows[] = {
      {L"32", true, 32},   {L"-4", true, -4},       {L" 7 ", true, 7},      {L"+3", true, 3},
      {L"0", true, 0},     {L"100000", true, 100000}, {L"100001", false, 0}, {L"99999999999", false, 0},
      {L"", false, 0},     {L"12px", false, 0},     {L"1.5", false, 0},     {L"0x10", false, 0},
      {L"-", false, 0},    {L"1 2", false, 0},      {nullptr, false, 0},
  };
  for (const Row& row : rows) {
    // An unlikely starting value, so that a parser writing to its target before it fails is
    // noticed.
    int n = -12345;
    EXPECT_EQ(CSkinValue::ParseInt(row.text, n), row.bOk) << "'" << (row.text ? row.text : L"(null)") << "'";
    if (row.bOk) {
      EXPECT_EQ(n, row.n);
    }
    if (!row.bOk) {
      EXPECT_EQ(n, -12345) << "a bad value leaves the target alone";
    }
  }
}

TEST(CSkinValue, SizesAndRectangles) {
  SIZE sz = {};
  EXPECT_TRUE(CSkinValue::ParseSize(L"1440,900", sz));
  EXPECT_EQ(sz.cx, 1440);
  EXPECT_EQ(sz.cy, 900);
  EXPECT_TRUE(CSkinValue::ParseSize(L" 210 , 34 ", sz));
  EXPECT_EQ(sz.cy, 34);
  RECT rc = {};
  EXPECT_TRUE(CSkinValue::ParseRect(L"0,0,-2,32", rc));
  // Negative parts are valid in a rectangle, so a parser must not reject the sign.
  EXPECT_EQ(rc.right, -2);
  EXPECT_EQ(rc.bottom, 32);
  for (LPCTSTR bad : {L"1440", L"1440,", L"1440,900,1", L",900", L"a,b", L"1440;900"}) {
    EXPECT_FALSE(CSkinValue::ParseSize(bad, sz)) << "'" << bad << "'";
  }
  for (LPCTSTR bad : {L"0,0,0", L"0,0,0,32,1", L"0,0,0,x", L""}) {
    EXPECT_FALSE(CSkinValue::ParseRect(bad, rc)) << "'" << bad << "'";
  }
}

TEST(CSkinValue, Colours) {
  struct Row {
    LPCTSTR text;
    bool bOk;
    // Six digits mean an opaque colour: "#2b2d31" gives 0xFF2B2D31. "#00000000" succeeds with 0,
    // so only the return value tells success from failure.
    DWORD dw;
  } rows[] = {
      {L"#FF2B2D31", true, 0xFF2B2D31}, {L"#2b2d31", true, 0xFF2B2D31}, {L"#00000000", true, 0},
      {L"#80FFFFFF", true, 0x80FFFFFF}, {L"FF2B2D31", false, 0},        {L"#FFF", false, 0},
      {L"#1FF2B2D31", false, 0},        {L"#GG2B2D31", false, 0},       {L"#", false, 0},
  };
  for (const Row& row : rows) {
    DWORD dw = 0x12345678;
    EXPECT_EQ(CSkinValue::ParseColor(row.text, dw), row.bOk) << "'" << row.text << "'";
    if (row.bOk) {
      EXPECT_EQ(dw, row.dw) << "'" << row.text << "'";
    }
  }
}

TEST(CSkinValue, Booleans) {
  bool b = false;
  EXPECT_TRUE(CSkinValue::ParseBool(L"true", b));
  EXPECT_TRUE(b);
  EXPECT_TRUE(CSkinValue::ParseBool(L"false", b));
  EXPECT_FALSE(b);
  for (LPCTSTR bad : {L"TRUE", L"1", L"yes", L""}) EXPECT_FALSE(CSkinValue::ParseBool(bad, b)) << "'" << bad << "'";
}
