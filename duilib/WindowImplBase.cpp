#include "duilib/WindowImplBase.h"

#include <windowsx.h>

#include <algorithm>

#include "duilib/CControlUI.h"
#include "duilib/CDialogBuilder.h"
#include "duilib/CHitTest.h"

namespace DuiLib {

DUI_BEGIN_MESSAGE_MAP(WindowImplBase)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

WindowImplBase::WindowImplBase() = default;

WindowImplBase::~WindowImplBase() {
  // Before the paint manager and its controls go, so that no message reaches them.
  DetachAndDestroy();
}

void WindowImplBase::InitWindow() {}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  if (!msg.pSender) return;
  CDuiString sName = msg.pSender->GetName();
  if (sName == kCloseButtonName) {
    Close(IDOK);
  } else if (sName == kMinButtonName) {
    SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  } else if (sName == kMaxButtonName) {
    SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  } else if (sName == kRestoreButtonName) {
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
  }
}

LRESULT WindowImplBase::ResponseDefaultKeyEvent(WPARAM) { return FALSE; }

LRESULT WindowImplBase::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;  // the default destroys the window
  return 0;
}

LRESULT WindowImplBase::OnDestroy(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnNcActivate(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (::IsIconic(m_hWnd)) {
    bHandled = FALSE;
    return 0;
  }
  // The activation state changes as usual, but no standard frame is painted over the skin.
  return ::DefWindowProcW(m_hWnd, WM_NCACTIVATE, wParam, -1);
}

LRESULT WindowImplBase::OnNcCalcSize(UINT, WPARAM, LPARAM, BOOL&) {
  // For both forms of the message: the client area is the whole window.
  return 0;
}

LRESULT WindowImplBase::OnWindowPosChanging(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnNcPaint(UINT, WPARAM, LPARAM, BOOL&) { return 0; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT rcClient = {};
  ::GetClientRect(m_hWnd, &rcClient);
  CHitTest::TInput in;
  in.szClient = {rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
  in.pt = pt;
  in.rcCaption = m_PaintManager.GetCaptionRect();
  in.rcSizeBox = m_PaintManager.GetSizeBox();
  in.bResizable = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_THICKFRAME) && !::IsZoomed(m_hWnd);
  in.bOverMouseTarget = m_PaintManager.FindMouseTarget(pt) != nullptr;
  LRESULT lRes = CHitTest::Classify(in);
  // Points between the window's edge and its client area cannot occur here; the rest is client.
  return lRes == HTNOWHERE ? HTCLIENT : lRes;
}

LRESULT WindowImplBase::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
  auto* pInfo = reinterpret_cast<MINMAXINFO*>(lParam);
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
    // Maximised, the window fills its monitor's work area (the taskbar stays visible): with no
    // frame there is nothing to hang over the screen's edges.
    pInfo->ptMaxPosition = {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
    pInfo->ptMaxSize = {mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
  }
  SIZE szMin = m_PaintManager.GetMinInfo();
  if (szMin.cx > 0 || szMin.cy > 0) {
    pInfo->ptMinTrackSize = {szMin.cx, szMin.cy};
  } else {
    // The system's minimum is made for its own frame; it must not enlarge a small skin.
    SIZE szInit = m_PaintManager.GetInitSize();
    if (szInit.cx > 0) pInfo->ptMinTrackSize.x = std::min<LONG>(pInfo->ptMinTrackSize.x, szInit.cx);
    if (szInit.cy > 0) pInfo->ptMinTrackSize.y = std::min<LONG>(pInfo->ptMinTrackSize.y, szInit.cy);
  }
  return 0;
}

LRESULT WindowImplBase::OnMouseWheel(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnMouseHover(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSize(UINT, WPARAM wParam, LPARAM, BOOL& bHandled) {
  if (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED) UpdateCaptionButtons();
  bHandled = FALSE;  // the paint manager lays the controls out again
  return 0;
}

LRESULT WindowImplBase::OnChar(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // The system carries the command out (move, size, minimise, maximise, restore, close,
  // the window menu); WM_SIZE then updates the caption buttons.
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

LRESULT WindowImplBase::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  ::SetWindowLongW(m_hWnd, GWL_STYLE, GetStyle());
  m_PaintManager.Init(m_hWnd);
  m_PaintManager.AddMessageFilter(this);
  m_PaintManager.AddNotifier(this);

  CDuiString sFolder = GetSkinFolder();
  if (!sFolder.IsEmpty()) {
    wchar_t last = sFolder.GetData()[sFolder.GetLength() - 1];
    if (last != L'\\' && last != L'/') sFolder += L"\\";
  }
  CDuiString sFile = CPaintManagerUI::GetResourcePath() + sFolder + GetSkinFile();
  CDialogBuilder builder;
  CControlUI* pRoot = builder.Create(sFile, &m_PaintManager, this);
  m_PaintManager.AttachDialog(pRoot);

  SIZE szInit = m_PaintManager.GetInitSize();
  if (szInit.cx > 0 && szInit.cy > 0) {
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, szInit.cx, szInit.cy,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  UpdateCaptionButtons();
  InitWindow();
  return 0;
}

LRESULT WindowImplBase::OnKeyDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnSetFocus(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnLButtonUp(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::OnMouseMove(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LRESULT WindowImplBase::HandleCustomMessage(UINT, WPARAM, LPARAM, BOOL& bHandled) {
  bHandled = FALSE;
  return 0;
}

LONG WindowImplBase::GetStyle() {
  // Children (an embedded browser) and sibling windows are never painted over by the skin.
  return ::GetWindowLongW(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE: lRes = OnCreate(uMsg, wParam, lParam, bHandled); break;
    case WM_CLOSE: lRes = OnClose(uMsg, wParam, lParam, bHandled); break;
    case WM_DESTROY: lRes = OnDestroy(uMsg, wParam, lParam, bHandled); break;
    case WM_NCACTIVATE: lRes = OnNcActivate(uMsg, wParam, lParam, bHandled); break;
    case WM_NCCALCSIZE: lRes = OnNcCalcSize(uMsg, wParam, lParam, bHandled); break;
    case WM_WINDOWPOSCHANGING: lRes = OnWindowPosChanging(uMsg, wParam, lParam, bHandled); break;
    case WM_NCPAINT: lRes = OnNcPaint(uMsg, wParam, lParam, bHandled); break;
    case WM_NCHITTEST: lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled); break;
    case WM_GETMINMAXINFO: lRes = OnGetMinMaxInfo(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEWHEEL: lRes = OnMouseWheel(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEHOVER: lRes = OnMouseHover(uMsg, wParam, lParam, bHandled); break;
    case WM_SIZE: lRes = OnSize(uMsg, wParam, lParam, bHandled); break;
    case WM_CHAR: lRes = OnChar(uMsg, wParam, lParam, bHandled); break;
    case WM_SYSCOMMAND: lRes = OnSysCommand(uMsg, wParam, lParam, bHandled); break;
    case WM_KEYDOWN: lRes = OnKeyDown(uMsg, wParam, lParam, bHandled); break;
    case WM_KILLFOCUS: lRes = OnKillFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_SETFOCUS: lRes = OnSetFocus(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONDOWN: lRes = OnLButtonDown(uMsg, wParam, lParam, bHandled); break;
    case WM_LBUTTONUP: lRes = OnLButtonUp(uMsg, wParam, lParam, bHandled); break;
    case WM_MOUSEMOVE: lRes = OnMouseMove(uMsg, wParam, lParam, bHandled); break;
    default: bHandled = FALSE; break;
  }
  if (bHandled) return lRes;
  lRes = HandleCustomMessage(uMsg, wParam, lParam, bHandled);
  if (bHandled) return lRes;
  if (m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void WindowImplBase::Notify(TNotifyUI& msg) { NotifyPump(msg); }

LRESULT WindowImplBase::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM, bool& bHandled) {
  if (uMsg == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    if (ResponseDefaultKeyEvent(wParam)) {
      bHandled = true;
      return 0;
    }
  }
  return 0;
}

CControlUI* WindowImplBase::CreateControl(LPCTSTR) { return nullptr; }

void WindowImplBase::UpdateCaptionButtons() {
  CControlUI* pMax = m_PaintManager.FindControl(kMaxButtonName);
  CControlUI* pRestore = m_PaintManager.FindControl(kRestoreButtonName);
  // A skin with only one of the two keeps it, whatever the state.
  if (!pMax || !pRestore) return;
  bool bZoomed = ::IsZoomed(m_hWnd) != FALSE;
  pMax->SetVisible(!bZoomed);
  pRestore->SetVisible(bZoomed);
}

}  // namespace DuiLib
