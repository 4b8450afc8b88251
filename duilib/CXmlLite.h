#pragma once
// XmlLite, the XML reader that Windows ships in xmllite.dll. MinGW has its header but no
// import library, so the entry point is looked up at run time.
#include <windows.h>
#include <xmllite.h>

#include "duilib/CDuiString.h"

namespace DuiLib {

class CXmlLite {
 public:
  // A new reader, or a failed HRESULT when xmllite.dll or its entry point is missing.
  static HRESULT CreateReader(IXmlReader** ppReader);
  // A short English description of an XmlLite error code.
  static CDuiString DescribeError(HRESULT hr);
};

}  // namespace DuiLib
