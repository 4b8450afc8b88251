/*
 * Turns a stream of XML nodes into a control tree, passing window settings and fonts to the
 * manager on the way. The read loop keeps a stack of open elements, and the top of that stack
 * decides what a new element may be. A misplaced or unknown element is reported once and its whole
 * subtree is passed over, while reading goes on to collect further faults. Without a manager the
 * values are still checked but the window settings and fonts go nowhere.
 */
#include "duilib/CSkinReader.h"

#include "duilib/CButtonUI.h"
#include "duilib/CContainerUI.h"
#include "duilib/CControlUI.h"
#include "duilib/CDialogBuilder.h"
#include "duilib/CHorizontalLayoutUI.h"
#include "duilib/CLabelUI.h"
#include "duilib/CPaintManagerUI.h"
#include "duilib/CSkinValue.h"
#include "duilib/CVerticalLayoutUI.h"
#include "duilib/CXmlLite.h"
#include "duilib/IDialogBuilderCallback.h"

namespace DuiLib {

namespace {

constexpr LPCTSTR kWindowElement = L"Window";
constexpr LPCTSTR kFontElement = L"Font";

// Beyond any skin; reached only if the reader stops making progress.
constexpr int kMaxNodes = 1000000;
// The first repeat already ends the read.
constexpr int kMaxRepeats = 1;

int LineOf(IXmlReader* pReader) {
  UINT nLine = 0;
  pReader->GetLineNumber(&nLine);
  // 0 means the reader knows no line (an empty input): the fault is on the first.
  return nLine > 0 ? static_cast<int>(nLine) : 1;
}

int PositionOf(IXmlReader* pReader) {
  UINT nPosition = 0;
  pReader->GetLinePosition(&nPosition);
  return static_cast<int>(nPosition);
}

CDuiString Quoted(LPCTSTR pstrText) { return CDuiString(L"'") + pstrText + L"'"; }

}  // namespace

CSkinReader::CSkinReader(CDialogBuilder& builder, CPaintManagerUI* pManager,
                         IDialogBuilderCallback* pCallback, int nLastLine)
    : m_builder(builder), m_pManager(pManager), m_pCallback(pCallback), m_nLastLine(nLastLine) {}

void CSkinReader::Fault(int nLine, const CDuiString& sText) { m_builder.AddFault(nLine, sText); }

// Faults do not discard what was built: the root made so far is returned even after an error, so a
// caller can receive both faults and a partial tree.
CControlUI* CSkinReader::Read(IXmlReader* pReader) {
  XmlNodeType type = XmlNodeType_None;
  HRESULT hr = S_OK;
  int nPrevLine = 0, nPrevPosition = 0, nRepeats = 0, nNodes = 0;
  XmlNodeType prevType = XmlNodeType_None;
  while ((hr = pReader->Read(&type)) == S_OK) {
    int nLine = LineOf(pReader);
    int nPosition = PositionOf(pReader);
    // Some readers (Wine's) hand out the last node again and again at the end of a truncated
    // document instead of failing; one node repeated in one place is that end.
    bool bRepeat = type == prevType && nLine == nPrevLine && nPosition == nPrevPosition;
    nRepeats = bRepeat ? nRepeats + 1 : 0;
    // Both stops are reported as an unexpected end of input, at the last line of the document. The
    // repeat test comes first, so a repeated node is not counted.
    if (nRepeats >= kMaxRepeats || ++nNodes > kMaxNodes) {
      Fault(m_nLastLine, CXmlLite::DescribeError(static_cast<HRESULT>(MX_E_INPUTEND)));
      return m_pRoot;
    }
    prevType = type;
    nPrevLine = nLine;
    nPrevPosition = nPosition;
    if (type == XmlNodeType_Element) {
      LPCWSTR pName = nullptr;
      pReader->GetLocalName(&pName, nullptr);
      // The name is copied because XmlLite's pointer holds only until the reader moves, and
      // reading the attributes moves it.
      CDuiString sName(pName);
      // Asked before the attributes are visited, which moves the reader off the element.
      bool bEmpty = pReader->IsEmptyElement() != FALSE;
      std::vector<TAttribute> attributes;
      // hr is still S_OK here, so the reader error that ReadAttributes has reported is not
      // reported again after the loop.
      if (!ReadAttributes(pReader, attributes)) break;
      TFrame frame = StartElement(sName, nLine, attributes);
      // XmlLite sends no end element for <a/>, so pushing an empty element would leave its frame
      // on the stack as the parent of its siblings. Skipped elements are pushed too, which keeps
      // each pop matched to its own element.
      if (!bEmpty) m_stack.push_back(frame);
    } else if (type == XmlNodeType_EndElement) {
      if (!m_stack.empty()) m_stack.pop_back();
    }
  }
  if (FAILED(hr)) {
    Fault(LineOf(pReader), CXmlLite::DescribeError(hr));
  } else if (!m_bSawRoot) {
    Fault(1, L"no Window element");
  }
  return m_pRoot;
}

bool CSkinReader::ReadAttributes(IXmlReader* pReader, std::vector<TAttribute>& attributes) {
  HRESULT hr = pReader->MoveToFirstAttribute();
  while (hr == S_OK) {
    LPCWSTR pPrefix = nullptr;
    LPCWSTR pName = nullptr;
    LPCWSTR pValue = nullptr;
    pReader->GetPrefix(&pPrefix, nullptr);
    pReader->GetLocalName(&pName, nullptr);
    pReader->GetValue(&pValue, nullptr);
    // A declaration comes in two forms: xmlns:x="..." has the prefix xmlns and the name x, while
    // xmlns="..." has the name xmlns and no prefix.
    CDuiString sPrefix(pPrefix);
    // Namespace declarations are XML's own, not skin attributes.
    if (sPrefix != L"xmlns" && CDuiString(pName) != L"xmlns") {
      attributes.push_back({CDuiString(pName), CDuiString(pValue), LineOf(pReader)});
    }
    hr = pReader->MoveToNextAttribute();
  }
  if (FAILED(hr)) {
    Fault(LineOf(pReader), CXmlLite::DescribeError(hr));
    return false;
  }
  // Puts the reader back on the element that owns the attributes.
  pReader->MoveToElement();
  return true;
}

// Decides by the parent frame what the element may be and returns the frame for it; the caller
// pushes that frame only if the element has an end tag to come. A Skipped result makes everything
// below it skipped as well.
CSkinReader::TFrame CSkinReader::StartElement(const CDuiString& sName, int nLine,
                                              const std::vector<TAttribute>& attributes) {
  const TFrame skipped = {Kind::Skipped, nullptr};
  // XML allows one top-level element, so an empty stack means this is the root.
  if (m_stack.empty()) {
    m_bSawRoot = true;
    if (sName != kWindowElement) {
      Fault(nLine, CDuiString(L"the root element is ") + Quoted(sName) + L", not 'Window'");
      return skipped;
    }
    ApplyWindowAttributes(attributes);
    return {Kind::Window, nullptr};
  }
  const TFrame& parent = m_stack.back();
  // Silent, because the ancestor that caused the skip has already been reported.
  if (parent.kind == Kind::Skipped) return skipped;
  if (parent.kind == Kind::Font) {
    Fault(nLine, CDuiString(L"'Font' cannot hold ") + Quoted(sName));
    return skipped;
  }
  if (sName == kFontElement) {
    if (parent.kind != Kind::Window) {
      Fault(nLine, L"'Font' belongs directly in 'Window'");
      return skipped;
    }
    ReadFont(attributes, nLine);
    return {Kind::Font, nullptr};
  }
  CContainerUI* pContainer = nullptr;
  if (parent.kind == Kind::Control) {
    // Whether a control may have children depends on its C++ type, so controls made by the
    // callback qualify too if they derive from CContainerUI.
    pContainer = dynamic_cast<CContainerUI*>(parent.pControl);
    if (!pContainer) {
      Fault(nLine, Quoted(parent.pControl->GetClass()) + L" cannot hold controls");
      return skipped;
    }
  } else if (m_pRoot) {
    // The first root control is kept. This one is never created, so there is nothing to free.
    Fault(nLine, CDuiString(L"a second root control ") + Quoted(sName) + L" is left out");
    return skipped;
  }
  CControlUI* pControl = MakeControl(sName, nLine);
  if (!pControl) return skipped;
  // The manager and parent are set before the attributes, and the control joins its container
  // after them. Its own children come with later nodes, so a container is already in the tree when
  // they are added.
  pControl->SetManager(m_pManager, pContainer);
  ApplyControlAttributes(pControl, attributes);
  if (pContainer) {
    pContainer->Add(pControl);
  } else {
    m_pRoot = pControl;
  }
  return {Kind::Control, pControl};
}

// Each value is parsed before the manager is checked, so a bad value is reported even when there
// is no manager to receive it.
void CSkinReader::ApplyWindowAttributes(const std::vector<TAttribute>& attributes) {
  for (const TAttribute& a : attributes) {
    if (a.sName == L"size" || a.sName == L"mininfo") {
      SIZE sz = {};
      if (!CSkinValue::ParseSize(a.sValue, sz) || sz.cx < 0 || sz.cy < 0) {
        Fault(a.nLine, CSkinValue::BadValue(L"size", a.sName, a.sValue));
      } else if (!m_pManager) {
      } else if (a.sName == L"size") {
        m_pManager->SetInitSize(sz.cx, sz.cy);
      } else {
        m_pManager->SetMinInfo(sz.cx, sz.cy);
      }
    } else if (a.sName == L"caption" || a.sName == L"sizebox") {
      RECT rc = {};
      // Negative numbers are refused for sizebox but accepted for caption.
      if (!CSkinValue::ParseRect(a.sValue, rc) ||
          (a.sName == L"sizebox" && (rc.left < 0 || rc.top < 0 || rc.right < 0 || rc.bottom < 0))) {
        Fault(a.nLine, CSkinValue::BadValue(L"rectangle", a.sName, a.sValue));
      } else if (!m_pManager) {
      } else if (a.sName == L"caption") {
        m_pManager->SetCaptionRect(rc);
      } else {
        m_pManager->SetSizeBox(rc);
      }
    } else if (a.sName == L"bkcolor") {
      DWORD dw = 0;
      if (!CSkinValue::ParseColor(a.sValue, dw)) {
        Fault(a.nLine, CSkinValue::BadValue(L"colour", a.sName, a.sValue));
      } else if (m_pManager) {
        m_pManager->SetBkColor(dw);
      }
    } else {
      Fault(a.nLine, CDuiString(L"unknown attribute ") + Quoted(a.sName) + L" on 'Window'");
    }
  }
}

// Collects the attributes first and registers the font once at the end, since they may come in any
// order.
void CSkinReader::ReadFont(const std::vector<TAttribute>& attributes, int nLine) {
  int nId = -1;
  bool bHaveId = false, bDefault = false, bBold = false, bBad = false;
  int nSize = 0;
  CDuiString sFace;
  for (const TAttribute& a : attributes) {
    bool bOk = true;
    if (a.sName == L"id") {
      bOk = CSkinValue::ParseInt(a.sValue, nId) && nId >= 0;
      // A refused id such as "-3" may already be in nId; bHaveId keeps it from being used.
      bHaveId = bOk;
      if (!bOk) Fault(a.nLine, CSkinValue::BadValue(L"font id", a.sName, a.sValue));
    } else if (a.sName == L"size") {
      bOk = CSkinValue::ParseInt(a.sValue, nSize) && nSize > 0;
      if (!bOk) Fault(a.nLine, CSkinValue::BadValue(L"number", a.sName, a.sValue));
    } else if (a.sName == L"bold" || a.sName == L"default") {
      bOk = CSkinValue::ParseBool(a.sValue, a.sName == L"bold" ? bBold : bDefault);
      if (!bOk) Fault(a.nLine, CSkinValue::BadValue(L"boolean", a.sName, a.sValue));
    } else if (a.sName == L"face") {
      sFace = a.sValue;
    } else {
      Fault(a.nLine, CDuiString(L"unknown attribute ") + Quoted(a.sName) + L" on 'Font'");
    }
    bBad = bBad || !bOk;
  }
  if (!m_pManager) return;
  // default="true" wins over an id: with both present, only the default font is set.
  if (bDefault) {
    m_pManager->SetDefaultFont(sFace, nSize, bBold);
  } else if (bHaveId) {
    // nSize is 0 and sFace is empty if the skin left them out.
    m_pManager->AddFont(nId, sFace, nSize, bBold);
  } else if (!bBad) {
    // Stays quiet when an attribute was already reported as bad, so id="abc" gives one fault
    // instead of two.
    Fault(nLine, L"'Font' needs an id or default=\"true\"");
  }
}

// The built-in names are matched first, so the callback is asked only about the others and cannot
// replace a built-in class.
CControlUI* CSkinReader::MakeControl(const CDuiString& sClass, int nLine) {
  if (sClass == L"Control") return new CControlUI;
  if (sClass == L"Container") return new CContainerUI;
  if (sClass == L"VerticalLayout") return new CVerticalLayoutUI;
  if (sClass == L"HorizontalLayout") return new CHorizontalLayoutUI;
  if (sClass == L"Label") return new CLabelUI;
  if (sClass == L"Button") return new CButtonUI;
  CControlUI* pControl = m_pCallback ? m_pCallback->CreateControl(sClass) : nullptr;
  if (!pControl) Fault(nLine, CDuiString(L"unknown control class ") + Quoted(sClass));
  return pControl;
}

void CSkinReader::ApplyControlAttributes(CControlUI* pControl, const std::vector<TAttribute>& attributes) {
  for (const TAttribute& a : attributes) {
    CDuiString sFault;
    if (pControl->ApplyAttribute(a.sName, a.sValue, sFault)) continue;
    // A control that rejects an attribute without giving a text is taken not to know it; a text it
    // did give is kept, and the class name is added to either.
    if (sFault.IsEmpty()) sFault = CDuiString(L"unknown attribute ") + Quoted(a.sName);
    Fault(a.nLine, sFault + L" on " + Quoted(pControl->GetClass()));
  }
}

}  // namespace DuiLib
