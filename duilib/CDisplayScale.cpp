/*
 * Multiplies lengths given at 100 % by a factor and rounds with lround, so halves go away from
 * zero. FromDpi and Fit build their results through the constructor, which turns NaN, infinity,
 * zero and negative factors into 1; Unscale can therefore divide by the factor.
 */
#include "duilib/CDisplayScale.h"

#include <algorithm>
#include <cmath>

namespace DuiLib {

CDisplayScale::CDisplayScale(double factor) : m_factor(std::isfinite(factor) && factor > 0 ? factor : 1.0) {}

CDisplayScale CDisplayScale::FromDpi(UINT dpi) {
  return CDisplayScale(dpi > 0 ? static_cast<double>(dpi) / kBaseDpi : 1.0);
}

int CDisplayScale::Scale(int value) const {
  return m_factor == 1.0 ? value : static_cast<int>(std::lround(value * m_factor));
}

SIZE CDisplayScale::Scale(SIZE size) const { return SIZE{Scale(size.cx), Scale(size.cy)}; }

POINT CDisplayScale::Scale(POINT point) const { return POINT{Scale(point.x), Scale(point.y)}; }

RECT CDisplayScale::Scale(const RECT& rc) const {
  return RECT{Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
}

int CDisplayScale::Unscale(int pixels) const {
  return m_factor == 1.0 ? pixels : static_cast<int>(std::lround(pixels / m_factor));
}

CDisplayScale CDisplayScale::Fit(double wanted, SIZE size, SIZE area) {
  const CDisplayScale asked(wanted);
  if (asked.m_factor <= 1.0 || size.cx <= 0 || size.cy <= 0 || area.cx <= 0 || area.cy <= 0) return asked;
  // The tighter axis decides: 800 x 600 in 1200 x 1000 gives 1.5 and 1.67, so a wanted 2 becomes
  // 1.5.
  const double fits = std::min(static_cast<double>(area.cx) / size.cx, static_cast<double>(area.cy) / size.cy);
  return CDisplayScale(std::max(1.0, std::min(asked.m_factor, fits)));
}

}  // namespace DuiLib
