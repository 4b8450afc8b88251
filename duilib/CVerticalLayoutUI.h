#pragma once
// Stacks its children top to bottom: fixed heights first, the rest of the height shared
// evenly by the children without one. Each child spans the inner width unless it has a
// fixed width.
#include "duilib/CContainerUI.h"

namespace DuiLib {

class CVerticalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

}  // namespace DuiLib
