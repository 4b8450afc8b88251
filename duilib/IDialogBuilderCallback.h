#pragma once
#include <windows.h>

namespace DuiLib {

class CControlUI;

// Asked by the skin reader for every element class it does not know itself. A control
// returned here belongs to the skin's tree from then on; null means "no such class".
class IDialogBuilderCallback {
 public:
  virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;

 protected:
  ~IDialogBuilderCallback() = default;
};

}  // namespace DuiLib
