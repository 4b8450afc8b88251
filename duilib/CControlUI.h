#pragma once
// The base of every control of a skin: a rectangle in the window's client area with a
// name, a background, a tooltip, visibility and an enabled state. Positions (GetPos,
// SetPos, hit-testing) are client pixels of the window that owns the control's paint
// manager; the sizes a skin gives (fixed sizes, padding, float positions, borders) are
// kept at 100 % and multiplied by the manager's scale where the layout uses them.
#include <windows.h>

#include "duilib/CDisplayScale.h"
#include "duilib/CDuiString.h"

namespace DuiLib {

class CPaintManagerUI;

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  virtual CDuiString GetName() const;
  virtual void SetName(LPCTSTR pstrName);
  // The skin element name that builds this class ("Control", "Button", ...).
  virtual LPCTSTR GetClass() const;

  virtual RECT GetPos() const;
  // Places the control at rc (client coordinates); containers lay out their children.
  virtual void SetPos(RECT rc, bool bNeedInvalidate = true);
  virtual int GetWidth() const;
  virtual int GetHeight() const;

  // Sizes the skin asks for; 0 means "stretch" inside a layout.
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  // Space kept free around the control inside its parent's layout (left, top, right, bottom).
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rcPadding);
  // A floating control is placed at its float position (relative to its parent's top-left
  // corner) instead of taking part in the parent's layout.
  virtual bool IsFloat() const;
  virtual void SetFloat(bool bFloat);
  virtual RECT GetFloatPos() const;
  virtual void SetFloatPos(RECT rc);

  virtual bool IsVisible() const;
  virtual void SetVisible(bool bVisible = true);
  virtual bool IsEnabled() const;
  virtual void SetEnabled(bool bEnable = true);

  virtual CDuiString GetText() const;
  virtual void SetText(LPCTSTR pstrText);
  virtual CDuiString GetToolTip() const;
  virtual void SetToolTip(LPCTSTR pstrText);

  // Colours are 0xAARRGGBB; an alpha of 0 draws nothing.
  virtual DWORD GetBkColor() const;
  virtual void SetBkColor(DWORD dwColor);
  virtual DWORD GetBorderColor() const;
  virtual void SetBorderColor(DWORD dwColor);
  virtual int GetBorderSize() const;
  virtual void SetBorderSize(int nSize);
  // Image file names are relative to the folder of the window's skin file.
  virtual CDuiString GetBkImage() const;
  virtual void SetBkImage(LPCTSTR pstrImage);

  // Applies one skin attribute; an unknown name or a bad value is ignored.
  virtual void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue);
  // The same with an outcome: false, with sFault describing it, when the name is unknown
  // or the value cannot be used. Derived controls extend this one and fall back to their
  // base for names they do not know.
  virtual bool ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault);

  virtual void Invalidate();
  virtual void NeedUpdate();
  virtual void NeedParentUpdate();

  CPaintManagerUI* GetManager() const;
  CControlUI* GetParent() const;
  // Called when the control joins a tree; containers pass it on to their children.
  virtual void SetManager(CPaintManagerUI* pManager, CControlUI* pParent);

  // The deepest visible control at pt (client coordinates), or null when pt is outside.
  virtual CControlUI* FindControlAt(POINT pt);
  // The first control named pstrName in this subtree, in skin order, or null.
  virtual CControlUI* FindControlByName(LPCTSTR pstrName);
  // The topmost visible control at pt that takes the mouse itself, or null.
  virtual CControlUI* FindMouseTargetAt(POINT pt);
  // True for controls that take mouse presses themselves (buttons): a press on them is
  // theirs, not a drag of the window's caption band.
  virtual bool IsMouseTarget() const;

  // Mouse state changes told by the paint manager.
  virtual void SetHot(bool bHot);
  virtual void SetPushed(bool bPushed);
  bool IsHot() const;
  bool IsPushed() const;
  // The button was pressed and released on this control: makes its notification.
  virtual void Activate();

  // Paints the control (and, for containers, its children) into hDC where it meets rcPaint.
  virtual void DoPaint(HDC hDC, const RECT& rcPaint);

 protected:
  virtual void PaintBkColor(HDC hDC);
  virtual void PaintBkImage(HDC hDC);
  virtual void PaintStatusImage(HDC hDC);
  virtual void PaintText(HDC hDC);
  // Between the control's own content and its border; containers paint their children here.
  virtual void PaintChildren(HDC hDC, const RECT& rcClip);
  virtual void PaintBorder(HDC hDC);
  // Draws the named skin image over rc, in its version made for the scale; false when
  // there is none to draw.
  bool DrawImage(HDC hDC, const CDuiString& sImage, const RECT& rc);
  // The manager's scale (100 % without one).
  const CDisplayScale& Scale() const;
  // Applies an image attribute: the name is kept, and a fault reported when it cannot be read.
  bool ApplyImage(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sTarget, CDuiString& sFault);
  // The full path of a skin image name.
  CDuiString ResolveImagePath(LPCTSTR pstrImage) const;

  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sName;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  CDuiString m_sBkImage;
  RECT m_rcItem = {0, 0, 0, 0};
  RECT m_rcPadding = {0, 0, 0, 0};
  RECT m_rcFloat = {0, 0, 0, 0};
  int m_cxFixed = 0;
  int m_cyFixed = 0;
  int m_nBorderSize = 0;
  DWORD m_dwBkColor = 0;
  DWORD m_dwBorderColor = 0;
  bool m_bVisible = true;
  bool m_bEnabled = true;
  bool m_bFloat = false;
  bool m_bHot = false;
  bool m_bPushed = false;
};

}  // namespace DuiLib
