#pragma once
// A control that shows one line of text in a font of the window's skin.
#include "duilib/CControlUI.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
 public:
  LPCTSTR GetClass() const override;

  DWORD GetTextColor() const;
  void SetTextColor(DWORD dwColor);
  DWORD GetDisabledTextColor() const;
  void SetDisabledTextColor(DWORD dwColor);
  // A font id of the skin's Font elements; -1 is the window's default font.
  int GetFont() const;
  void SetFont(int nFontId);
  // DT_LEFT, DT_CENTER or DT_RIGHT; the text is always centred vertically on one line.
  UINT GetTextAlign() const;
  void SetTextAlign(UINT uAlign);
  RECT GetTextPadding() const;
  void SetTextPadding(RECT rc);

  bool ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) override;

 protected:
  void PaintText(HDC hDC) override;
  // The colour for the control's current state.
  virtual DWORD GetCurrentTextColor() const;

  DWORD m_dwTextColor = 0xFF000000;
  DWORD m_dwDisabledTextColor = 0xFF808080;
  int m_nFont = -1;
  UINT m_uTextAlign = DT_LEFT;
  RECT m_rcTextPadding = {0, 0, 0, 0};
};

}  // namespace DuiLib
