#pragma once
// A control that owns child controls. The plain container gives every non-floating
// child its whole inner rectangle (inside its inset and the child's padding).
#include <vector>

#include "duilib/CControlUI.h"

namespace DuiLib {

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  LPCTSTR GetClass() const override;

  // The container owns what it holds and deletes it with itself.
  virtual bool Add(CControlUI* pControl);
  virtual bool Remove(CControlUI* pControl);  // deletes the control
  virtual void RemoveAll();
  int GetCount() const;
  CControlUI* GetItemAt(int nIndex) const;

  // Space kept free inside the container's edges (left, top, right, bottom).
  RECT GetInset() const;
  void SetInset(RECT rcInset);
  // Space between neighbouring children of a layout.
  int GetChildPadding() const;
  void SetChildPadding(int nPadding);

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  bool ApplyAttribute(LPCTSTR pstrName, LPCTSTR pstrValue, CDuiString& sFault) override;
  void SetManager(CPaintManagerUI* pManager, CControlUI* pParent) override;
  CControlUI* FindControlAt(POINT pt) override;
  CControlUI* FindMouseTargetAt(POINT pt) override;
  CControlUI* FindControlByName(LPCTSTR pstrName) override;

 protected:
  void PaintChildren(HDC hDC, const RECT& rcClip) override;
  // The rectangle inside the inset.
  RECT GetInnerRect() const;
  // Places the floating children at their float positions.
  void PlaceFloatingChildren();

  std::vector<CControlUI*> m_items;
  RECT m_rcInset = {0, 0, 0, 0};
  int m_nChildPadding = 0;
};

}  // namespace DuiLib
