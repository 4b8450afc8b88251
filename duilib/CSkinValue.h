#pragma once
// Parsing of skin attribute values (numbers, sizes, rectangles, colours, booleans), strict:
// a value with anything left over is bad, so a typo is reported instead of half-applied.
#include <windows.h>

#include "duilib/CDuiString.h"

namespace DuiLib {

class CSkinValue {
 public:
  // Pixel values beyond this magnitude are refused: they only come from typos and would
  // overflow the layout's arithmetic.
  static constexpr int kMaxMagnitude = 100000;

  static bool ParseInt(LPCTSTR pstrValue, int& nValue);
  static bool ParseSize(LPCTSTR pstrValue, SIZE& szValue);
  static bool ParseRect(LPCTSTR pstrValue, RECT& rcValue);
  // "#RRGGBB" (opaque) or "#AARRGGBB", to 0xAARRGGBB.
  static bool ParseColor(LPCTSTR pstrValue, DWORD& dwValue);
  static bool ParseBool(LPCTSTR pstrValue, bool& bValue);

  // "bad <kind> '<value>' for '<name>'", the fault text for a value that does not parse.
  static CDuiString BadValue(LPCTSTR pstrKind, LPCTSTR pstrName, LPCTSTR pstrValue);

 private:
  static bool ParseInts(LPCTSTR pstrValue, int* pValues, int nCount);
};

}  // namespace DuiLib
