#include "duilib/CHorizontalLayoutUI.h"

namespace DuiLib {

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

void CHorizontalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT rcInner = GetInnerRect();

  // Fixed widths, paddings and gaps first; what is left is shared by the rest.
  int nUsed = 0, nStretch = 0, nPlaced = 0;
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    RECT pad = pControl->GetPadding();
    nUsed += pad.left + pad.right + pControl->GetFixedWidth();
    if (pControl->GetFixedWidth() == 0) ++nStretch;
    ++nPlaced;
  }
  if (nPlaced > 1) nUsed += m_nChildPadding * (nPlaced - 1);
  int nLeft = (rcInner.right - rcInner.left) - nUsed;
  if (nLeft < 0) nLeft = 0;

  int x = rcInner.left;
  int nStretchSeen = 0;
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    RECT pad = pControl->GetPadding();
    int cx = pControl->GetFixedWidth();
    if (cx == 0) {
      // The last stretching child takes the remainder of the division.
      ++nStretchSeen;
      cx = nStretchSeen == nStretch ? nLeft - (nLeft / nStretch) * (nStretch - 1) : nLeft / nStretch;
    }
    x += pad.left;
    RECT rcChild = {x, rcInner.top + pad.top, x + cx, rcInner.bottom - pad.bottom};
    int cy = pControl->GetFixedHeight();
    if (cy > 0) {
      rcChild.top += ((rcChild.bottom - rcChild.top) - cy) / 2;
      rcChild.bottom = rcChild.top + cy;
    }
    pControl->SetPos(rcChild, false);
    x += cx + pad.right + m_nChildPadding;
  }
  PlaceFloatingChildren();
}

}  // namespace DuiLib
