/*
 * Holds the state shared by all controls and turns changes to it into requests to the paint
 * manager. Setters that alter only the look call Invalidate, those that alter size or place call
 * NeedParentUpdate, and without a manager both do nothing but keep the value. Skin text comes in
 * through ApplyAttribute, which parses it and calls the same setters. DoPaint runs the paint steps
 * in a fixed order, and derived classes replace single steps.
 */
#include "duilib/CControlUI.h"

#include <shlwapi.h>

#include "duilib/CImageCache.h"
#include "duilib/CPaintManagerUI.h"
#include "duilib/CRenderEngine.h"
#include "duilib/CSkinValue.h"

namespace DuiLib {

namespace {

// The value of a size attribute: a number of at least 0.
bool ApplyLength(LPCTSTR pstrName, LPCTSTR pstrValue, int& nTarget, CDuiString& sFault) {
  int n = 0;
  if (!CSkinValue::ParseInt(pstrValue, n) || n < 0) {
    sFault = CSkinValue::BadValue(L"number", pstrName, pstrValue);
    return false;
  }
  // The target is written only after the value has passed, so a bad value leaves it alone.
  nTarget = n;
  return true;
}

}  // namespace

CControlUI::CControlUI() = default;
CControlUI::~CControlUI() = default;

CDuiString CControlUI::GetName() const { return m_sName; }
void CControlUI::SetName(LPCTSTR pstrName) { m_sName = pstrName; }
LPCTSTR CControlUI::GetClass() const { return L"Control"; }

RECT CControlUI::GetPos() const { return m_rcItem; }

void CControlUI::SetPos(RECT rc, bool bNeedInvalidate) {
  // An inverted rectangle becomes empty, so GetWidth and GetHeight do not go negative after a
  // layout with too little room.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  // Invalidate uses m_rcItem, so it is called once before the change for the area being left and
  // once after it for the new one. Containers pass false for their children, whose area is
  // repainted with their own.
  if (bNeedInvalidate) Invalidate();
  m_rcItem = rc;
  if (bNeedInvalidate) Invalidate();
}

int CControlUI::GetWidth() const { return m_rcItem.right - m_rcItem.left; }
int CControlUI::GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }

int CControlUI::GetFixedWidth() const { return m_cxFixed; }
void CControlUI::SetFixedWidth(int cx) {
  // Negative sizes become 0, which layouts read as no fixed size. The parent is told because it,
  // not the control, works out the rectangle.
  m_cxFixed = cx < 0 ? 0 : cx;
  NeedParentUpdate();
}
int CControlUI::GetFixedHeight() const { return m_cyFixed; }
void CControlUI::SetFixedHeight(int cy) {
  m_cyFixed = cy < 0 ? 0 : cy;
  NeedParentUpdate();
}
RECT CControlUI::GetPadding() const { return m_rcPadding; }
void CControlUI::SetPadding(RECT rcPadding) {
  m_rcPadding = rcPadding;
  NeedParentUpdate();
}
bool CControlUI::IsFloat() const { return m_bFloat; }
void CControlUI::SetFloat(bool bFloat) {
  m_bFloat = bFloat;
  NeedParentUpdate();
}
RECT CControlUI::GetFloatPos() const { return m_rcFloat; }
void CControlUI::SetFloatPos(RECT rc) {
  m_rcFloat = rc;
  NeedParentUpdate();
}

bool CControlUI::IsVisible() const { return m_bVisible; }
void CControlUI::SetVisible(bool bVisible) {
  // Setting the same value again must not start a new layout.
  if (m_bVisible == bVisible) return;
  m_bVisible = bVisible;
  Invalidate();
  NeedParentUpdate();
}
bool CControlUI::IsEnabled() const { return m_bEnabled; }
void CControlUI::SetEnabled(bool bEnable) {
  if (m_bEnabled == bEnable) return;
  m_bEnabled = bEnable;
  Invalidate();
}

CDuiString CControlUI::GetText() const { return m_sText; }
void CControlUI::SetText(LPCTSTR pstrText) {
  m_sText = pstrText;
  Invalidate();
}
CDuiString CControlUI::GetToolTip() const { return m_sToolTip; }
void CControlUI::SetToolTip(LPCTSTR pstrText) { m_sToolTip = pstrText; }

DWORD CControlUI::GetBkColor() const { return m_dwBkColor; }
void CControlUI::SetBkColor(DWORD dwColor) {
  m_dwBkColor = dwColor;
  Invalidate();
}
DWORD CControlUI::GetBorderColor() const { return m_dwBorderColor; }
void CControlUI::SetBorderColor(DWORD dwColor) {
  m_dwBorderColor = dwColor;
  Invalidate();
}
int CControlUI::GetBorderSize() const { return m_nBorderSize; }
void CControlUI::SetBorderSize(int nSize) {
  m_nBorderSize = nSize < 0 ? 0 : nSize;
  Invalidate();
}
CDuiString CControlUI::GetBkImage() const { return m_sBkImage; }
void CControlUI::SetBkImage(LPCTSTR pstrImage) {
  m_sBkImage = pstrImage;
  Invalidate();
}

void CControlUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
  CDuiString sFault;
  // The fault text is dropped here; callers that need it use ApplyAttribute.
  ApplyAttribute(pstrName, pstrValue, sFault);
}

bool CControlUI::ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) {
  CDuiString name(pstrName);
  // From here on a missing value is an empty one, so the setters and parsers below do not see
  // null.
  if (!pstrValue) pstrValue = L"";
  if (name == L"name") {
    SetName(pstrValue);
  } else if (name == L"text") {
    SetText(pstrValue);
  } else if (name == L"tooltip") {
    SetToolTip(pstrValue);
  } else if (name == L"width") {
    int n = 0;
    if (!ApplyLength(pstrName, pstrValue, n, sFault)) return false;
    SetFixedWidth(n);
  } else if (name == L"height") {
    int n = 0;
    if (!ApplyLength(pstrName, pstrValue, n, sFault)) return false;
    SetFixedHeight(n);
  } else if (name == L"bordersize") {
    int n = 0;
    if (!ApplyLength(pstrName, pstrValue, n, sFault)) return false;
    SetBorderSize(n);
  } else if (name == L"padding" || name == L"pos") {
    // Both names take a rectangle but feed different fields. Giving "pos" alone does not make the
    // control float; that takes the "float" attribute as well.
    RECT rc = {};
    if (!CSkinValue::ParseRect(pstrValue, rc)) {
      sFault = CSkinValue::BadValue(L"rectangle", pstrName, pstrValue);
      return false;
    }
    if (name == L"padding") {
      SetPadding(rc);
    } else {
      SetFloatPos(rc);
    }
  } else if (name == L"float" || name == L"visible" || name == L"enabled") {
    // Values are parsed into a local and set only on success, so a faulty attribute leaves the
    // control as it was. The image attribute differs: ApplyImage keeps the name even when it
    // reports a fault.
    bool b = false;
    if (!CSkinValue::ParseBool(pstrValue, b)) {
      sFault = CSkinValue::BadValue(L"boolean", pstrName, pstrValue);
      return false;
    }
    if (name == L"float") {
      SetFloat(b);
    } else if (name == L"visible") {
      SetVisible(b);
    } else {
      SetEnabled(b);
    }
  } else if (name == L"bkcolor" || name == L"bordercolor") {
    DWORD dw = 0;
    if (!CSkinValue::ParseColor(pstrValue, dw)) {
      sFault = CSkinValue::BadValue(L"colour", pstrName, pstrValue);
      return false;
    }
    if (name == L"bkcolor") {
      SetBkColor(dw);
    } else {
      SetBorderColor(dw);
    }
  } else if (name == L"bkimage") {
    return ApplyImage(pstrName, pstrValue, m_sBkImage, sFault);
  } else {
    sFault = CDuiString(L"unknown attribute '") + pstrName + L"'";
    return false;
  }
  return true;
}

void CControlUI::Invalidate() {
  // A hidden control asks for no repaint, so m_bVisible must already be true for the call to have
  // an effect.
  if (m_pManager && m_bVisible) m_pManager->Invalidate(m_rcItem);
}

void CControlUI::NeedUpdate() {
  if (m_pManager) m_pManager->NeedUpdate();
}

void CControlUI::NeedParentUpdate() {
  if (m_pParent) {
    m_pParent->NeedUpdate();
  } else {
    // The root has no parent and asks for its own layout. Either way the request ends at a paint
    // manager, if there is one.
    NeedUpdate();
  }
}

CPaintManagerUI* CControlUI::GetManager() const { return m_pManager; }
CControlUI* CControlUI::GetParent() const { return m_pParent; }

void CControlUI::SetManager(CPaintManagerUI* pManager, CControlUI* pParent) {
  // Both pointers are only borrowed: the control deletes neither, and they must outlive its use of
  // them.
  m_pManager = pManager;
  m_pParent = pParent;
}

CControlUI* CControlUI::FindControlAt(POINT pt) {
  // PtInRect leaves out the right and bottom edges, so of two controls meeting at x = 10 only the
  // right one is hit there.
  if (!m_bVisible || !::PtInRect(&m_rcItem, pt)) return nullptr;
  return this;
}

CControlUI* CControlUI::FindMouseTargetAt(POINT pt) {
  if (!m_bVisible || !::PtInRect(&m_rcItem, pt) || !IsMouseTarget()) return nullptr;
  return this;
}

CControlUI* CControlUI::FindControlByName(LPCTSTR pstrName) {
  // A null name matches nothing, and the test comes first so that no comparison is made with it.
  return pstrName && m_sName == pstrName ? this : nullptr;
}

bool CControlUI::IsMouseTarget() const { return false; }

// The base only records the state; a class whose look depends on it, such as CButtonUI, overrides
// these to repaint.
void CControlUI::SetHot(bool bHot) { m_bHot = bHot; }
void CControlUI::SetPushed(bool bPushed) { m_bPushed = bPushed; }
bool CControlUI::IsHot() const { return m_bHot; }
bool CControlUI::IsPushed() const { return m_bPushed; }
void CControlUI::Activate() {}

void CControlUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT rcClip = {};
  // The part to paint is where both rectangles meet: a request for 0 to 50 and a control from 40
  // to 100 leave 40 to 50. Without an overlap nothing is painted, children included.
  if (!m_bVisible || !::IntersectRect(&rcClip, &rcPaint, &m_rcItem)) return;
  // The clip is narrowed for this control only. RestoreDC brings back the wider one, without which
  // the next sibling would be clipped to this rectangle too.
  int nSaved = ::SaveDC(hDC);
  ::IntersectClipRect(hDC, rcClip.left, rcClip.top, rcClip.right, rcClip.bottom);
  // The steps run from back to front, each drawing over the one before; the border comes last so
  // that children do not cover it.
  PaintBkColor(hDC);
  PaintBkImage(hDC);
  PaintStatusImage(hDC);
  PaintText(hDC);
  PaintChildren(hDC, rcClip);
  PaintBorder(hDC);
  ::RestoreDC(hDC, nSaved);
}

void CControlUI::PaintChildren(HDC, const RECT&) {}

void CControlUI::PaintBkColor(HDC hDC) { CRenderEngine::FillColor(hDC, m_rcItem, m_dwBkColor); }
void CControlUI::PaintBkImage(HDC hDC) { DrawImage(hDC, m_sBkImage, m_rcItem); }
void CControlUI::PaintStatusImage(HDC) {}
void CControlUI::PaintText(HDC) {}
void CControlUI::PaintBorder(HDC hDC) {
  // The border size is stored unscaled and scaled at each paint, so a change of scale needs no
  // update of the field.
  CRenderEngine::DrawBorder(hDC, m_rcItem, Scale().Scale(m_nBorderSize), m_dwBorderColor);
}

const CDisplayScale& CControlUI::Scale() const {
  // One unscaled object is shared by all controls without a manager, which lets the method return
  // a reference in both cases.
  static const CDisplayScale unit;
  return m_pManager ? m_pManager->GetScale() : unit;
}

CDuiString CControlUI::ResolveImagePath(LPCTSTR pstrImage) const {
  if (!pstrImage || !*pstrImage) return CDuiString();
  // An absolute path is used as it stands. A relative one goes under the manager's skin folder, or
  // under the resource path if that folder is empty.
  if (!::PathIsRelativeW(pstrImage)) return CDuiString(pstrImage);
  CDuiString sFolder = m_pManager ? m_pManager->GetSkinFolderPath() : CDuiString();
  if (sFolder.IsEmpty()) sFolder = CPaintManagerUI::GetResourcePath();
  // No separator is added, so the folder must end in one: "skin\" and "ok.png" give "skin\ok.png".
  return sFolder + pstrImage;
}

bool CControlUI::DrawImage(HDC hDC, const CDuiString& sImage, const RECT& rc) {
  if (sImage.IsEmpty()) return false;
  // The drawn size goes to the cache along with the scale, so the image is looked up for the
  // rectangle it will fill.
  const SIZE szDrawn = {rc.right - rc.left, rc.bottom - rc.top};
  const CImageCache::TImage* pImage = CImageCache::LoadFor(ResolveImagePath(sImage), Scale().Factor(), szDrawn);
  // False tells the caller that nothing was drawn, which CButtonUI uses to try its next image.
  if (!pImage) return false;
  CRenderEngine::DrawImage(hDC, rc, *pImage);
  return true;
}

bool CControlUI::ApplyImage(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sTarget,
                            CDuiString& sFault) {
  // The name is stored before the image is tried, so a file that cannot be read now is tried again
  // when the control is painted.
  sTarget = pstrValue;
  Invalidate();
  // An empty value removes the image and is no fault.
  if (sTarget.IsEmpty()) return true;
  CDuiString sError;
  if (CImageCache::Load(ResolveImagePath(pstrValue), &sError)) return true;
  sFault = CDuiString(L"image '") + pstrValue + L"' for '" + pstrName + L"' cannot be read: " + sError;
  return false;
}

}  // namespace DuiLib
