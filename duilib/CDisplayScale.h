#pragma once
// A window's scale on its screen: 1 at 96 dots per inch (100 %), 1.5 at 144. Skins and
// windows give every size and place at 100 %; each is multiplied by the scale where it
// is used and rounded to the nearest pixel, so at 100 % every figure stays as given.
#include <windows.h>

namespace DuiLib {

class CDisplayScale {
 public:
  // The dots per inch of 100 %.
  static constexpr UINT kBaseDpi = 96;

  CDisplayScale() = default;
  // A factor that is no positive number is 100 %.
  explicit CDisplayScale(double factor);
  static CDisplayScale FromDpi(UINT dpi);

  double Factor() const { return m_factor; }
  bool IsUnit() const { return m_factor == 1.0; }

  int Scale(int value) const;
  SIZE Scale(SIZE size) const;
  POINT Scale(POINT point) const;
  // Each edge on its own, so that neighbouring rectangles stay neighbours.
  RECT Scale(const RECT& rc) const;
  // Pixels back at 100 %, rounded.
  int Unscale(int pixels) const;

  // The largest scale up to wanted at which something of size (at 100 %) fits into
  // area; never below 100 %, where it is as large as it was made to be.
  static CDisplayScale Fit(double wanted, SIZE size, SIZE area);

  bool operator==(const CDisplayScale& o) const { return m_factor == o.m_factor; }
  bool operator!=(const CDisplayScale& o) const { return m_factor != o.m_factor; }

 private:
  double m_factor = 1.0;
};

}  // namespace DuiLib
