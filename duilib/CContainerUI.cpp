/*
 * Keeps an owned list of children and passes tree-wide work down it: manager changes, layout, hit
 * tests, name searches and painting. List order matters throughout, since painting runs forwards
 * and hit tests run backwards, so the child drawn last is the first one found. Changes to the list
 * or the spacing ask the manager for a new layout through NeedUpdate, and SetPos then gives the
 * children their rectangles.
 */
#include "duilib/CContainerUI.h"

#include <algorithm>

#include "duilib/CPaintManagerUI.h"
#include "duilib/CSkinValue.h"

namespace DuiLib {

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
  // A child that is itself a container deletes its own children in turn, so the whole subtree
  // goes.
  for (CControlUI* pControl : m_items) delete pControl;
}

LPCTSTR CContainerUI::GetClass() const { return L"Container"; }

bool CContainerUI::Add(CControlUI* pControl) {
  if (!pControl) return false;
  // From here the container owns the control. It must be created with new and be in one
  // container's list only once, because each entry is deleted.
  m_items.push_back(pControl);
  pControl->SetManager(m_pManager, this);
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* pControl) {
  auto it = std::find(m_items.begin(), m_items.end(), pControl);
  if (it == m_items.end()) return false;
  m_items.erase(it);
  // The pointer may be the hot or pushed control.
  if (m_pManager) m_pManager->ResetMouseState();
  // The deletion comes after the mouse state is reset, so the manager lets go of the pointer while
  // the object still exists.
  delete pControl;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  if (m_items.empty()) return;
  // One reset before the loop covers all the children, which are still alive at this point.
  if (m_pManager) m_pManager->ResetMouseState();
  for (CControlUI* pControl : m_items) delete pControl;
  m_items.clear();
  NeedUpdate();
}

int CContainerUI::GetCount() const { return static_cast<int>(m_items.size()); }

CControlUI* CContainerUI::GetItemAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return m_items[static_cast<size_t>(nIndex)];
}

RECT CContainerUI::GetInset() const { return m_rcInset; }
void CContainerUI::SetInset(RECT rcInset) {
  m_rcInset = rcInset;
  NeedUpdate();
}
int CContainerUI::GetChildPadding() const { return m_nChildPadding; }
void CContainerUI::SetChildPadding(int nPadding) {
  m_nChildPadding = nPadding < 0 ? 0 : nPadding;
  NeedUpdate();
}

RECT CContainerUI::GetInnerRect() const {
  const RECT inset = Scale().Scale(m_rcInset);
  RECT rc = {m_rcItem.left + inset.left, m_rcItem.top + inset.top, m_rcItem.right - inset.right,
             m_rcItem.bottom - inset.bottom};
  // Insets wider than the control give an empty rectangle, not an inverted one: a control from 0
  // to 20 with insets of 15 on both sides has left 15 and right 5, and right becomes 15.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

void CContainerUI::SetPos(RECT rc, bool bNeedInvalidate) {
  CControlUI::SetPos(rc, bNeedInvalidate);
  RECT rcInner = GetInnerRect();
  const CDisplayScale& scale = Scale();
  for (CControlUI* pControl : m_items) {
    // Hidden children keep their old rectangle, so showing one needs a new layout; SetVisible asks
    // for it.
    if (!pControl->IsVisible() || pControl->IsFloat()) continue;
    RECT pad = scale.Scale(pControl->GetPadding());
    RECT rcChild = {rcInner.left + pad.left, rcInner.top + pad.top, rcInner.right - pad.right,
                    rcInner.bottom - pad.bottom};
    // A fixed size replaces the far edge even when it reaches beyond the inner rectangle. At a
    // scale of 150 % a fixed width of 100 makes the child 150 pixels wide.
    if (pControl->GetFixedWidth() > 0) rcChild.right = rcChild.left + scale.Scale(pControl->GetFixedWidth());
    if (pControl->GetFixedHeight() > 0) rcChild.bottom = rcChild.top + scale.Scale(pControl->GetFixedHeight());
    pControl->SetPos(rcChild, false);
  }
  PlaceFloatingChildren();
}

void CContainerUI::PlaceFloatingChildren() {
  const CDisplayScale& scale = Scale();
  for (CControlUI* pControl : m_items) {
    if (!pControl->IsVisible() || !pControl->IsFloat()) continue;
    RECT pos = scale.Scale(pControl->GetFloatPos());
    // The offsets start at the container's own corner, so the inset does not move a floating
    // child. At 100 %, a pos of 10,10,0,0 with a fixed width of 50 spans 10 to 60 from the left
    // edge.
    RECT rc = {m_rcItem.left + pos.left, m_rcItem.top + pos.top, m_rcItem.left + pos.right,
               m_rcItem.top + pos.bottom};
    // A fixed size wins over the far edge of pos, so "pos" may give just the corner.
    if (pControl->GetFixedWidth() > 0) rc.right = rc.left + scale.Scale(pControl->GetFixedWidth());
    if (pControl->GetFixedHeight() > 0) rc.bottom = rc.top + scale.Scale(pControl->GetFixedHeight());
    pControl->SetPos(rc, false);
  }
}

bool CContainerUI::ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) {
  CDuiString name(pstrName);
  if (name == L"inset") {
    RECT rc = {};
    if (!CSkinValue::ParseRect(pstrValue, rc)) {
      sFault = CSkinValue::BadValue(L"rectangle", pstrName, pstrValue);
      return false;
    }
    SetInset(rc);
    return true;
  }
  if (name == L"childpadding") {
    int n = 0;
    // A negative number is reported as a fault here, whereas SetChildPadding called from code
    // turns it into 0.
    if (!CSkinValue::ParseInt(pstrValue, n) || n < 0) {
      sFault = CSkinValue::BadValue(L"number", pstrName, pstrValue);
      return false;
    }
    SetChildPadding(n);
    return true;
  }
  return CControlUI::ApplyAttribute(pstrName, pstrValue, sFault);
}

void CContainerUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  CControlUI::SetManager(pManager, pParent);
  // Each child gets this container as its parent, and child containers repeat the step, so a
  // subtree built before it was added still gets the manager.
  for (CControlUI* pControl : m_items) pControl->SetManager(pManager, this);
}

CControlUI* CContainerUI::FindControlAt(POINT pt) {
  // A point outside the container ends the search, so the part of a floating child that sticks out
  // is not hit. DoPaint clips the same part away.
  if (!m_bVisible || !::PtInRect(&m_rcItem, pt)) return nullptr;
  // Later children are painted over earlier ones.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (CControlUI* pFound = (*it)->FindControlAt(pt)) return pFound;
  }
  return this;
}

CControlUI* CContainerUI::FindMouseTargetAt(POINT pt) {
  if (!m_bVisible || !::PtInRect(&m_rcItem, pt)) return nullptr;
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    // A child that is hit but takes no mouse returns null and the search goes on, so a button
    // under a plain control still gets the press.
    if (CControlUI* pFound = (*it)->FindMouseTargetAt(pt)) return pFound;
  }
  return IsMouseTarget() ? this : nullptr;
}

CControlUI* CContainerUI::FindControlByName(LPCTSTR pstrName) {
  // The container's own name is tested before its children, depth first; with duplicate names the
  // first in skin order wins.
  if (CControlUI* pFound = CControlUI::FindControlByName(pstrName)) return pFound;
  for (CControlUI* pControl : m_items) {
    if (CControlUI* pFound = pControl->FindControlByName(pstrName)) return pFound;
  }
  return nullptr;
}

void CContainerUI::PaintChildren(HDC hDC, const RECT& rcClip) {
  // The clip is already cut to this container, so nothing a child paints shows outside it.
  for (CControlUI* pControl : m_items) pControl->DoPaint(hDC, rcClip);
}

}  // namespace DuiLib
