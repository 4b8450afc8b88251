/*
 * Gives a label four looks and a click. SetHot, SetPushed and SetEnabled change the state flags
 * and ask for a repaint; the paint overrides, called from CControlUI::DoPaint, then pick colour
 * and image by testing disabled first, then pushed, then hot. Skin attributes fill the fields
 * these overrides read, and Activate passes the click to the paint manager as a notification.
 */
#include "duilib/CButtonUI.h"

#include "duilib/CPaintManagerUI.h"
#include "duilib/CRenderEngine.h"
#include "duilib/CSkinValue.h"
#include "duilib/TNotifyUI.h"

namespace DuiLib {

LPCTSTR CButtonUI::GetClass() const { return L"Button"; }

bool CButtonUI::IsMouseTarget() const { return true; }

void CButtonUI::Activate() {
  // A button that is hidden, disabled or outside a managed tree makes no click.
  if (!IsVisible() || !IsEnabled() || !m_pManager) return;
  m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
}

void CButtonUI::SetHot(bool bHot) {
  // Repeated calls with the same state stop here and cost no repaint.
  if (m_bHot == bHot) return;
  m_bHot = bHot;
  Invalidate();
}

void CButtonUI::SetPushed(bool bPushed) {
  if (m_bPushed == bPushed) return;
  m_bPushed = bPushed;
  Invalidate();
}

void CButtonUI::SetEnabled(bool bEnable) {
  if (!bEnable) {
    // The flags are dropped so that a button enabled again does not come back hot or pushed. They
    // are written directly because the base call deals with the repaint when the enabled state
    // changes.
    m_bHot = false;
    m_bPushed = false;
  }
  CLabelUI::SetEnabled(bEnable);
}

CDuiString CButtonUI::GetNormalImage() const { return m_sNormalImage; }
// The image setters keep the name without trying to load it; only the attribute route through
// ApplyImage reports an image that cannot be read.
void CButtonUI::SetNormalImage(LPCTSTR pstrImage) {
  m_sNormalImage = pstrImage;
  Invalidate();
}
CDuiString CButtonUI::GetHotImage() const { return m_sHotImage; }
void CButtonUI::SetHotImage(LPCTSTR pstrImage) {
  m_sHotImage = pstrImage;
  Invalidate();
}
CDuiString CButtonUI::GetPushedImage() const { return m_sPushedImage; }
void CButtonUI::SetPushedImage(LPCTSTR pstrImage) {
  m_sPushedImage = pstrImage;
  Invalidate();
}
CDuiString CButtonUI::GetDisabledImage() const { return m_sDisabledImage; }
void CButtonUI::SetDisabledImage(LPCTSTR pstrImage) {
  m_sDisabledImage = pstrImage;
  Invalidate();
}

bool CButtonUI::ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) {
  CDuiString name(pstrName);
  if (name == L"normalimage") return ApplyImage(pstrName, pstrValue, m_sNormalImage, sFault);
  if (name == L"hotimage") return ApplyImage(pstrName, pstrValue, m_sHotImage, sFault);
  if (name == L"pushedimage") return ApplyImage(pstrName, pstrValue, m_sPushedImage, sFault);
  if (name == L"disabledimage") return ApplyImage(pstrName, pstrValue, m_sDisabledImage, sFault);
  // The colour names differ only in the field they fill, so the name picks a target and one parse
  // serves them all. A null pColor means the name is not one of these and goes on to the label.
  DWORD* pColor = nullptr;
  if (name == L"hotbkcolor") pColor = &m_dwHotBkColor;
  if (name == L"pushedbkcolor") pColor = &m_dwPushedBkColor;
  if (name == L"disabledbkcolor") pColor = &m_dwDisabledBkColor;
  if (name == L"hottextcolor") pColor = &m_dwHotTextColor;
  if (name == L"pushedtextcolor") pColor = &m_dwPushedTextColor;
  if (pColor) {
    if (!CSkinValue::ParseColor(pstrValue, *pColor)) {
      sFault = CSkinValue::BadValue(L"colour", pstrName, pstrValue);
      return false;
    }
    Invalidate();
    return true;
  }
  return CLabelUI::ApplyAttribute(pstrName, pstrValue, sFault);
}

void CButtonUI::PaintBkColor(HDC hDC) {
  // A state without a colour of its own falls back to the hot one (pushed) or the normal one.
  DWORD dwColor = m_dwBkColor;
  // A field of 0 counts as not given, so a state cannot use 0 to switch off the normal background.
  if (!IsEnabled()) {
    if (m_dwDisabledBkColor) dwColor = m_dwDisabledBkColor;
  } else if (m_bPushed) {
    if (m_dwPushedBkColor) {
      dwColor = m_dwPushedBkColor;
    } else if (m_dwHotBkColor) {
      dwColor = m_dwHotBkColor;
    }
  } else if (m_bHot) {
    if (m_dwHotBkColor) dwColor = m_dwHotBkColor;
  }
  CRenderEngine::FillColor(hDC, m_rcItem, dwColor);
}

void CButtonUI::PaintStatusImage(HDC hDC) {
  if (!IsEnabled()) {
    // DrawImage returns false for an empty name or an image that does not load, and the next
    // choice is tried. A pushed button tries its pushed image, then the hot one, then the normal
    // one.
    if (DrawImage(hDC, m_sDisabledImage, m_rcItem)) return;
  } else if (m_bPushed) {
    if (DrawImage(hDC, m_sPushedImage, m_rcItem)) return;
    if (DrawImage(hDC, m_sHotImage, m_rcItem)) return;
  } else if (m_bHot) {
    if (DrawImage(hDC, m_sHotImage, m_rcItem)) return;
  }
  DrawImage(hDC, m_sNormalImage, m_rcItem);
}

DWORD CButtonUI::GetCurrentTextColor() const {
  if (!IsEnabled()) return m_dwDisabledTextColor;
  if (m_bPushed && m_dwPushedTextColor) return m_dwPushedTextColor;
  // A pushed button without a pushed text colour lands here too, and takes the hot colour even if
  // m_bHot is false.
  if ((m_bPushed || m_bHot) && m_dwHotTextColor) return m_dwHotTextColor;
  return m_dwTextColor;
}

}  // namespace DuiLib
