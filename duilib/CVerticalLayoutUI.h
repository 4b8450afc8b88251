#pragma once
// Stacks its children top to bottom (CBoxLayoutUI along the vertical axis).
#include "duilib/CBoxLayoutUI.h"

namespace DuiLib {

class CVerticalLayoutUI : public CBoxLayoutUI {
 public:
  CVerticalLayoutUI() : CBoxLayoutUI(Axis::Vertical) {}
  LPCTSTR GetClass() const override;
};

}  // namespace DuiLib
