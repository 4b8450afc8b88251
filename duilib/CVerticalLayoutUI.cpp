/*
 * Returns the same name that CSkinReader matches to create this control.
 */
#include "duilib/CVerticalLayoutUI.h"

namespace DuiLib {

LPCTSTR CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

}  // namespace DuiLib
