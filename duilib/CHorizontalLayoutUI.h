#pragma once
// Lines its children up left to right (CBoxLayoutUI along the horizontal axis).
#include "duilib/CBoxLayoutUI.h"

namespace DuiLib {

class CHorizontalLayoutUI : public CBoxLayoutUI {
 public:
  CHorizontalLayoutUI() : CBoxLayoutUI(Axis::Horizontal) {}
  LPCTSTR GetClass() const override;
};

}  // namespace DuiLib
