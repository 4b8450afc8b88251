#include "duilib/CVerticalLayoutUI.h"

namespace DuiLib {

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

void CVerticalLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT rcInner = GetInnerRect();

  // Fixed heights, paddings and gaps first; what is left is shared by the rest.
  int nUsed = 0, nStretch = 0, nPlaced = 0;
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    RECT pad = pControl->GetPadding();
    nUsed += pad.top + pad.bottom + pControl->GetFixedHeight();
    if (pControl->GetFixedHeight() == 0) ++nStretch;
    ++nPlaced;
  }
  if (nPlaced > 1) nUsed += m_nChildPadding * (nPlaced - 1);
  int nLeft = (rcInner.bottom - rcInner.top) - nUsed;
  if (nLeft < 0) nLeft = 0;

  int y = rcInner.top;
  int nStretchSeen = 0;
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    RECT pad = pControl->GetPadding();
    int cy = pControl->GetFixedHeight();
    if (cy == 0) {
      // The last stretching child takes the remainder of the division.
      ++nStretchSeen;
      cy = nStretchSeen == nStretch ? nLeft - (nLeft / nStretch) * (nStretch - 1) : nLeft / nStretch;
    }
    y += pad.top;
    RECT rcChild = {rcInner.left + pad.left, y, rcInner.right - pad.right, y + cy};
    if (pControl->GetFixedWidth() > 0) rcChild.right = rcChild.left + pControl->GetFixedWidth();
    pControl->SetPos(rcChild, false);
    y += cy + pad.bottom + m_nChildPadding;
  }
  PlaceFloatingChildren();
}

}  // namespace DuiLib
