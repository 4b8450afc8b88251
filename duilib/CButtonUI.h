#pragma once
// A label that takes the mouse: it looks normal, hot (pointer over it), pushed (pressed
// with the pointer on it) or disabled, and a press released on it makes a "click".
#include "duilib/CLabelUI.h"

namespace DuiLib {

class CButtonUI : public CLabelUI {
 public:
  LPCTSTR GetClass() const override;

  bool IsMouseTarget() const override;
  void Activate() override;
  void SetHot(bool bHot) override;
  void SetPushed(bool bPushed) override;
  void SetEnabled(bool bEnable = true) override;

  CDuiString GetNormalImage() const;
  void SetNormalImage(LPCTSTR pstrImage);
  CDuiString GetHotImage() const;
  void SetHotImage(LPCTSTR pstrImage);
  CDuiString GetPushedImage() const;
  void SetPushedImage(LPCTSTR pstrImage);
  CDuiString GetDisabledImage() const;
  void SetDisabledImage(LPCTSTR pstrImage);

  bool ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) override;

 protected:
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  DWORD GetCurrentTextColor() const override;

  CDuiString m_sNormalImage;
  CDuiString m_sHotImage;
  CDuiString m_sPushedImage;
  CDuiString m_sDisabledImage;
  DWORD m_dwHotBkColor = 0;
  DWORD m_dwPushedBkColor = 0;
  DWORD m_dwDisabledBkColor = 0;
  DWORD m_dwHotTextColor = 0;
  DWORD m_dwPushedTextColor = 0;
};

}  // namespace DuiLib
