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

void WindowImplBase::OnMoved() {}
void WindowImplBase::OnSized(UINT) {}
void WindowImplBase::OnActivated(bool) {}
void WindowImplBase::OnRestacked() {}
void WindowImplBase::OnKeyDown(UINT) {}
void WindowImplBase::OnTimer(UINT_PTR) {}
void WindowImplBase::OnMouseMove(POINT) {}
void WindowImplBase::OnDestroy() {}
bool WindowImplBase::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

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

LRESULT WindowImplBase::MinMaxInfo(MINMAXINFO* pInfo) {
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

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // WM_SIZE then updates the caption buttons.
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

void WindowImplBase::CreateFromSkin() {
  ::SetWindowLongW(m_hWnd, GWL_STYLE, GetStyle());
  m_PaintManager.Init(m_hWnd);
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
}

LONG WindowImplBase::GetStyle() {
  // Children (an embedded browser) and sibling windows are never painted over by the skin.
  return ::GetWindowLongW(m_hWnd, GWL_STYLE) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
}

bool WindowImplBase::HandleFrameMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  BOOL bHandled = TRUE;
  switch (uMsg) {
    case WM_CREATE:
      CreateFromSkin();
      lRes = 0;
      return true;
    case WM_NCACTIVATE:
      if (::IsIconic(m_hWnd)) return false;
      // The activation state changes as usual, but no standard frame is painted over the skin.
      lRes = ::DefWindowProcW(m_hWnd, WM_NCACTIVATE, wParam, -1);
      return true;
    case WM_NCCALCSIZE:
      // For both forms of the message: the client area is the whole window.
      lRes = 0;
      return true;
    case WM_NCPAINT:
      lRes = 0;
      return true;
    case WM_NCHITTEST:
      lRes = OnNcHitTest(uMsg, wParam, lParam, bHandled);
      return true;
    case WM_GETMINMAXINFO:
      lRes = MinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
      return true;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      return true;
    case WM_KEYDOWN:
      if ((wParam == VK_RETURN || wParam == VK_ESCAPE) && ResponseDefaultKeyEvent(wParam)) {
        lRes = 0;
        return true;
      }
      return false;
    default:
      return false;
  }
}

void WindowImplBase::CallWindowHandler(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_MOVE: OnMoved(); break;
    case WM_SIZE: OnSized(static_cast<UINT>(wParam)); break;
    case WM_ACTIVATE: OnActivated(LOWORD(wParam) != WA_INACTIVE); break;
    case WM_WINDOWPOSCHANGED: {
      const auto* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pPos && !(pPos->flags & SWP_NOZORDER)) OnRestacked();
      break;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    case WM_MOUSEMOVE: OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    case WM_DESTROY: OnDestroy(); break;
    default: break;
  }
}

namespace {

// The messages that reach the window through a named call rather than OnMessage.
bool HasNamedCall(UINT uMsg) {
  switch (uMsg) {
    case WM_CREATE: case WM_NCACTIVATE: case WM_NCCALCSIZE: case WM_NCPAINT: case WM_NCHITTEST:
    case WM_GETMINMAXINFO: case WM_SYSCOMMAND: case WM_MOVE: case WM_SIZE: case WM_ACTIVATE:
    case WM_WINDOWPOSCHANGED: case WM_KEYDOWN: case WM_TIMER: case WM_MOUSEMOVE: case WM_DESTROY:
      return true;
    default:
      return false;
  }
}

}  // namespace

LRESULT WindowImplBase::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  LRESULT lRes = 0;
  if (HandleFrameMessage(uMsg, wParam, lParam, lRes)) return lRes;
  if (!HasNamedCall(uMsg) && OnMessage(uMsg, wParam, lParam, lRes)) return lRes;
  if (uMsg == WM_SIZE && (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)) UpdateCaptionButtons();
  if (!m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  CallWindowHandler(uMsg, wParam, lParam);
  return lRes;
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
