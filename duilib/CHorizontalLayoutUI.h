#pragma once
// Lines its children up left to right: fixed widths first, the rest of the width shared
// evenly by the children without one. Each child spans the inner height unless it has a
// fixed height, and is then centred vertically.
#include "duilib/CContainerUI.h"

namespace DuiLib {

class CHorizontalLayoutUI : public CContainerUI {
 public:
  LPCTSTR GetClass() const override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
};

}  // namespace DuiLib
