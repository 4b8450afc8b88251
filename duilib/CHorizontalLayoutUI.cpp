/*
 * Supplies the class name; the layout work is inherited from CBoxLayoutUI.
 */
#include "duilib/CHorizontalLayoutUI.h"

namespace DuiLib {

LPCTSTR CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

}  // namespace DuiLib
