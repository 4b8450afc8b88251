#pragma once
// The base of every window of the program: a skinned window whose skin file is named when
// the object is built. Every window has the window class name "XMLWnd" and takes its skin
// straight from the resource folder.
#include "duilib/UIlib.h"

class CXMLWnd : public DuiLib::WindowImplBase {
 public:
  explicit CXMLWnd(LPCTSTR pszXMLName);
  ~CXMLWnd() override;

  LPCTSTR GetWindowClassName() const override;
  DuiLib::CDuiString GetSkinFile() override;
  DuiLib::CDuiString GetSkinFolder() override;

 protected:
  const DuiLib::CDuiString m_strXMLName;
};
