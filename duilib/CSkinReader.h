#pragma once
// The skin reader behind CDialogBuilder: walks the XML with XmlLite and builds controls,
// window settings and fonts as it goes, reporting faults through the builder.
#include <windows.h>
#include <xmllite.h>

#include <vector>

#include "duilib/CDuiString.h"

namespace DuiLib {

class CControlUI;
class CDialogBuilder;
class CPaintManagerUI;
class IDialogBuilderCallback;

class CSkinReader {
 public:
  // nLastLine: the document's last line, where an unexpected end of the file is reported.
  CSkinReader(CDialogBuilder& builder, CPaintManagerUI* pManager, IDialogBuilderCallback* pCallback,
              int nLastLine);

  // Reads the whole document; returns the root control (owned by the caller) or null.
  CControlUI* Read(IXmlReader* pReader);

 private:
  enum class Kind { Window, Font, Control, Skipped };
  struct TFrame {
    Kind kind;
    CControlUI* pControl;  // for Kind::Control
  };
  struct TAttribute {
    CDuiString sName;
    CDuiString sValue;
    int nLine;
  };

  bool ReadAttributes(IXmlReader* pReader, std::vector<TAttribute>& attributes);
  TFrame StartElement(const CDuiString& sName, int nLine, const std::vector<TAttribute>& attributes);
  void ApplyWindowAttributes(const std::vector<TAttribute>& attributes);
  void ReadFont(const std::vector<TAttribute>& attributes, int nLine);
  CControlUI* MakeControl(const CDuiString& sClass, int nLine);
  void ApplyControlAttributes(CControlUI* pControl, const std::vector<TAttribute>& attributes);
  void Fault(int nLine, const CDuiString& sText);

  CDialogBuilder& m_builder;
  CPaintManagerUI* m_pManager;
  IDialogBuilderCallback* m_pCallback;
  std::vector<TFrame> m_stack;
  CControlUI* m_pRoot = nullptr;
  bool m_bSawRoot = false;
  int m_nLastLine;
};

}  // namespace DuiLib
