/*
 * Places the children in two passes over the visible, non-floating ones: the first adds up what
 * fixed sizes, paddings and gaps use and counts the stretching children, the second hands out
 * positions. ToSpan turns rectangles into axis terms and FromSpan turns them back, so one body of
 * arithmetic serves rows and columns. Floating children follow at the end.
 */
#include "duilib/CBoxLayoutUI.h"

namespace DuiLib {

namespace {

// A rectangle read along an axis: "main" runs with the axis, "cross" across it.
struct TSpan {
  LONG mainStart, mainEnd, crossStart, crossEnd;
};

TSpan ToSpan(const RECT& rc, CBoxLayoutUI::Axis axis) {
  if (axis == CBoxLayoutUI::Axis::Horizontal) return {rc.left, rc.right, rc.top, rc.bottom};
  return {rc.top, rc.bottom, rc.left, rc.right};
}

RECT FromSpan(const TSpan& s, CBoxLayoutUI::Axis axis) {
  if (axis == CBoxLayoutUI::Axis::Horizontal) return {s.mainStart, s.crossStart, s.mainEnd, s.crossEnd};
  return {s.crossStart, s.mainStart, s.crossEnd, s.mainEnd};
}

// The skin's sizes, in pixels at the scale.
int FixedMain(CControlUI* p, CBoxLayoutUI::Axis axis, const CDisplayScale& scale) {
  return scale.Scale(axis == CBoxLayoutUI::Axis::Horizontal ? p->GetFixedWidth() : p->GetFixedHeight());
}

int FixedCross(CControlUI* p, CBoxLayoutUI::Axis axis, const CDisplayScale& scale) {
  return scale.Scale(axis == CBoxLayoutUI::Axis::Horizontal ? p->GetFixedHeight() : p->GetFixedWidth());
}

}  // namespace

CBoxLayoutUI::CBoxLayoutUI(Axis axis) : m_axis(axis) {}

void CBoxLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // The base call stores the rectangle first, because GetInnerRect works from m_rcItem.
  CControlUI::SetPos(rc, bNeedInvalidate);
  const TSpan inner = ToSpan(GetInnerRect(), m_axis);
  const CDisplayScale& scale = Scale();
  const int nChildPadding = scale.Scale(m_nChildPadding);

  int nUsed = 0, nStretch = 0, nPlaced = 0;
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    const TSpan pad = ToSpan(scale.Scale(pControl->GetPadding()), m_axis);
    nUsed += pad.mainStart + pad.mainEnd + FixedMain(pControl, m_axis, scale);
    if (FixedMain(pControl, m_axis, scale) == 0) ++nStretch;
    ++nPlaced;
  }
  if (nPlaced > 1) nUsed += nChildPadding * (nPlaced - 1);
  int nLeft = (inner.mainEnd - inner.mainStart) - nUsed;
  // With too little room the stretching children get length 0, while fixed ones keep their size
  // and run on past the inner rectangle.
  if (nLeft < 0) nLeft = 0;

  LONG pos = inner.mainStart;
  int nStretchSeen = 0;
  for (CControlUI* pControl : m_items) {
    // This test must match the one in the first pass, or nStretchSeen would not end at nStretch.
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    const TSpan pad = ToSpan(scale.Scale(pControl->GetPadding()), m_axis);
    int length = FixedMain(pControl, m_axis, scale);
    if (length == 0) {
      ++nStretchSeen;
      // With 100 pixels left and three such children the lengths are 33, 33 and 34, so no pixel is
      // lost.
      length = nStretchSeen == nStretch ? nLeft - (nLeft / nStretch) * (nStretch - 1) : nLeft / nStretch;
    }
    pos += pad.mainStart;
    TSpan child = {pos, pos + length, inner.crossStart + pad.crossStart, inner.crossEnd - pad.crossEnd};
    const int cross = FixedCross(pControl, m_axis, scale);
    if (cross > 0) {
      // A child 20 across in a space of 50 moves in by 15. One larger than the space gets a
      // negative shift and sticks out on both sides.
      child.crossStart += ((child.crossEnd - child.crossStart) - cross) / 2;
      child.crossEnd = child.crossStart + cross;
    }
    pControl->SetPos(FromSpan(child, m_axis), false);
    pos += length + pad.mainEnd + nChildPadding;
  }
  PlaceFloatingChildren();
}

}  // namespace DuiLib
