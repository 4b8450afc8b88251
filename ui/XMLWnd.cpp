#include "ui/XMLWnd.h"

namespace {
constexpr LPCTSTR kWindowClassName = L"XMLWnd";
}  // namespace

CXMLWnd::CXMLWnd(LPCTSTR pszXMLName) : m_strXMLName(pszXMLName) {}

CXMLWnd::~CXMLWnd() = default;

LPCTSTR CXMLWnd::GetWindowClassName() const { return kWindowClassName; }

DuiLib::CDuiString CXMLWnd::GetSkinFile() { return m_strXMLName; }

// The skin files lie straight in the resource folder that start-up sets.
DuiLib::CDuiString CXMLWnd::GetSkinFolder() { return DuiLib::CDuiString(); }
