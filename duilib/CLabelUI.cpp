/*
 * Turns skin attributes into text settings and paints the text with them. ApplyAttribute parses a
 * value and passes it to the matching setter, which stores it and calls Invalidate; PaintText
 * reads the stored fields at the next painting. Attribute names not handled here go on to
 * CControlUI.
 */
#include "duilib/CLabelUI.h"

#include "duilib/CPaintManagerUI.h"
#include "duilib/CRenderEngine.h"
#include "duilib/CSkinValue.h"

namespace DuiLib {

LPCTSTR CLabelUI::GetClass() const { return L"Label"; }

DWORD CLabelUI::GetTextColor() const { return m_dwTextColor; }
void CLabelUI::SetTextColor(DWORD dwColor) {
  m_dwTextColor = dwColor;
  Invalidate();
}
DWORD CLabelUI::GetDisabledTextColor() const { return m_dwDisabledTextColor; }
void CLabelUI::SetDisabledTextColor(DWORD dwColor) {
  m_dwDisabledTextColor = dwColor;
  Invalidate();
}
int CLabelUI::GetFont() const { return m_nFont; }
void CLabelUI::SetFont(int nFontId) {
  m_nFont = nFontId;
  Invalidate();
}
UINT CLabelUI::GetTextAlign() const { return m_uTextAlign; }
void CLabelUI::SetTextAlign(UINT uAlign) {
  // DT_LEFT is 0, so left alignment is the absence of both bits. The mask drops other DT_ flags,
  // which would otherwise reach DrawTextLine.
  m_uTextAlign = uAlign & (DT_CENTER | DT_RIGHT);
  Invalidate();
}
RECT CLabelUI::GetTextPadding() const { return m_rcTextPadding; }
void CLabelUI::SetTextPadding(RECT rc) {
  m_rcTextPadding = rc;
  Invalidate();
}

// Each value is parsed in full before its setter runs, so a bad one returns false with sFault
// filled in and leaves the earlier setting in place.
bool CLabelUI::ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) {
  CDuiString name(pstrName);
  if (name == L"textcolor" || name == L"disabledtextcolor") {
    DWORD dw = 0;
    if (!CSkinValue::ParseColor(pstrValue, dw)) {
      sFault = CSkinValue::BadValue(L"colour", pstrName, pstrValue);
      return false;
    }
    if (name == L"textcolor") {
      SetTextColor(dw);
    } else {
      SetDisabledTextColor(dw);
    }
    return true;
  }
  if (name == L"font") {
    int n = 0;
    if (!CSkinValue::ParseInt(pstrValue, n)) {
      sFault = CSkinValue::BadValue(L"number", pstrName, pstrValue);
      return false;
    }
    // The manager must already know the font when this attribute is applied. Without a manager the
    // id is stored unchecked.
    if (m_pManager && !m_pManager->HasFont(n)) {
      sFault = CDuiString(L"no Font with id '") + pstrValue + L"'";
      return false;
    }
    SetFont(n);
    return true;
  }
  if (name == L"align") {
    CDuiString value(pstrValue);
    if (value == L"left") {
      SetTextAlign(DT_LEFT);
    } else if (value == L"center") {
      SetTextAlign(DT_CENTER);
    } else if (value == L"right") {
      SetTextAlign(DT_RIGHT);
    } else {
      sFault = CSkinValue::BadValue(L"alignment", pstrName, pstrValue);
      return false;
    }
    return true;
  }
  if (name == L"textpadding") {
    RECT rc = {};
    if (!CSkinValue::ParseRect(pstrValue, rc)) {
      sFault = CSkinValue::BadValue(L"rectangle", pstrName, pstrValue);
      return false;
    }
    SetTextPadding(rc);
    return true;
  }
  return CControlUI::ApplyAttribute(pstrName, pstrValue, sFault);
}

// PaintText takes its colour from here, so a derived class can override this to add states of its
// own.
DWORD CLabelUI::GetCurrentTextColor() const {
  return IsEnabled() ? m_dwTextColor : m_dwDisabledTextColor;
}

void CLabelUI::PaintText(HDC hDC) {
  if (m_sText.IsEmpty()) return;
  // Padding is kept at 100 % and scaled at each painting, while m_rcItem is used as it stands: at
  // scale 1.5 a left padding of 10 moves the text 15 pixels in.
  const RECT pad = Scale().Scale(m_rcTextPadding);
  RECT rc = {m_rcItem.left + pad.left, m_rcItem.top + pad.top, m_rcItem.right - pad.right,
             m_rcItem.bottom - pad.bottom};
  HFONT hFont = m_pManager ? m_pManager->GetFont(m_nFont) : nullptr;
  CRenderEngine::DrawTextLine(hDC, rc, m_sText, GetCurrentTextColor(), hFont, m_uTextAlign);
}

}  // namespace DuiLib
