#pragma once
// One fault found while reading a skin: where, and what.
#include "duilib/CDuiString.h"

namespace DuiLib {

struct TSkinFault {
  CDuiString sFile;
  int nLine = 0;  // 0: the fault concerns the whole file (it cannot be opened, for one)
  CDuiString sText;
};

}  // namespace DuiLib
