#pragma once
// Windows of the shapes the program's forms have: CXMLWnd with a message map of its own,
// recording what reaches them.
#include <string>
#include <vector>

#include "duilib/UIlib.h"
#include "ui/XMLWnd.h"

namespace duitest {

class CTempSkinFolder;

// A skin with a caption band, sizing edges and the four caption buttons (drawn from
// images with transparent backgrounds, over the buttons' colours).
extern const char* const kCaptionSkin;
// Writes kCaptionSkin as pszName, with its images, into the folder.
void WriteCaptionSkin(const CTempSkinFolder& folder, LPCTSTR pszName);

class CRecordingWnd : public CXMLWnd {
 public:
  explicit CRecordingWnd(LPCTSTR pszSkin) : CXMLWnd(pszSkin) {}
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg) override {
    m_clicks.emplace_back(msg.pSender ? msg.pSender->GetName().GetData() : L"(none)");
    WindowImplBase::OnClick(msg);
  }
  void InitWindow() override {
    ++m_nInitCalls;
    m_bTreeAtInit = m_PaintManager.GetRoot() != nullptr;
    m_hWndAtInit = m_hWnd;
  }
  DuiLib::CControlUI* CreateControl(LPCTSTR pstrClass) override {
    m_requests.emplace_back(pstrClass);
    return nullptr;
  }
  DuiLib::CPaintManagerUI& Manager() { return m_PaintManager; }
  DuiLib::CControlUI* Find(LPCTSTR pstrName) { return m_PaintManager.FindControl(pstrName); }

  std::vector<std::wstring> m_clicks;
  std::vector<std::wstring> m_requests;
  int m_nInitCalls = 0;
  bool m_bTreeAtInit = false;
  HWND m_hWndAtInit = nullptr;
};

// One level further down, as a form derived from another form would be.
class CDerivedRecordingWnd : public CRecordingWnd {
 public:
  explicit CDerivedRecordingWnd(LPCTSTR pszSkin) : CRecordingWnd(pszSkin) {}
  DUI_DECLARE_MESSAGE_MAP()
  void OnClick(DuiLib::TNotifyUI& msg) override {
    ++m_nDerivedClicks;
    CRecordingWnd::OnClick(msg);
  }
  int m_nDerivedClicks = 0;
};

// A window without a message map of its own: WindowImplBase's routes its clicks.
class CMaplessWnd : public CXMLWnd {
 public:
  explicit CMaplessWnd(LPCTSTR pszSkin) : CXMLWnd(pszSkin) {}
  void OnClick(DuiLib::TNotifyUI& msg) override {
    ++m_nClicks;
    WindowImplBase::OnClick(msg);
  }
  DuiLib::CControlUI* Find(LPCTSTR pstrName) { return m_PaintManager.FindControl(pstrName); }
  int m_nClicks = 0;
};

// The program's window styles.
constexpr DWORD kFormStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
constexpr DWORD kPopupFormStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;

// Sends a press and a release at a client point, as the system would deliver them.
void ClickClientPoint(HWND hWnd, POINT pt);
void ClickControl(HWND hWnd, DuiLib::CControlUI* pControl);

}  // namespace duitest
