#pragma once
// Lines its children up along one axis: fixed sizes, paddings and gaps first, the rest
// of the length shared evenly by the children without a fixed size (the last of them
// takes the remainder of the division). Across the axis a child fills the inner
// rectangle inside its padding, unless it has a fixed size there: then it keeps that
// size and is centred. Floating and invisible children take no room.
#include "duilib/CContainerUI.h"

namespace DuiLib {

class CBoxLayoutUI : public CContainerUI {
 public:
  enum class Axis { Horizontal, Vertical };

  explicit CBoxLayoutUI(Axis axis);

  void SetPos(RECT rc, bool bNeedInvalidate = true) override;

 private:
  const Axis m_axis;
};

}  // namespace DuiLib
