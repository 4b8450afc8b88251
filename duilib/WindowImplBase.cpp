/*
 * Runs a frameless window whose controls and sizes come from a skin. HandleMessage sends each
 * message down a chain: HandleFrameMessage may settle it, OnMessage may take one that has no named
 * call, then the paint manager or else CWindowWnd processes it, and CallWindowHandler comes last.
 * WM_CREATE leads to CreateFromSkin, which ties the paint manager to the window before the skin is
 * read. The current scale is held by m_PaintManager, and skin sizes are multiplied by it before
 * they meet the system's pixel sizes.
 */
#include "duilib/WindowImplBase.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "duilib/CControlUI.h"
#include "duilib/CDialogBuilder.h"
#include "duilib/CHitTest.h"

namespace DuiLib {

DUI_BEGIN_MESSAGE_MAP(WindowImplBase)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

WindowImplBase::WindowImplBase() = default;

// The members are still whole while this body runs, but virtual calls made from here on reach this
// class's versions, no longer a derived window's.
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
    // The command comes back through HandleFrameMessage to OnSysCommand, so an override there sees
    // these button clicks as well as the system's own commands.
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
void WindowImplBase::OnScaleChanged() {}
bool WindowImplBase::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

LRESULT WindowImplBase::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&) {
  // Screen coordinates are signed: left of the primary monitor a low word of 0xFFF6 means -10,
  // which LOWORD would read as 65526.
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ::ScreenToClient(m_hWnd, &pt);
  RECT rcClient = {};
  ::GetClientRect(m_hWnd, &rcClient);
  CHitTest::TInput in;
  in.szClient = {rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
  in.pt = pt;
  // The caption band and sizing edges are in skin units, while the point and the client size are
  // already pixels, so only these two are scaled.
  in.rcCaption = GetScale().Scale(m_PaintManager.GetCaptionRect());
  in.rcSizeBox = GetScale().Scale(m_PaintManager.GetSizeBox());
  in.bResizable = (::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_THICKFRAME) && !::IsZoomed(m_hWnd);
  in.bOverMouseTarget = m_PaintManager.FindMouseTarget(pt) != nullptr;
  LRESULT lRes = CHitTest::Classify(in);
  // Points between the window's edge and its client area cannot occur here; the rest is client.
  return lRes == HTNOWHERE ? HTCLIENT : lRes;
}

LRESULT WindowImplBase::MinMaxInfo(MINMAXINFO* pInfo) {
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  // ptMaxPosition counts from the monitor's own corner. With a monitor starting at x = 1920 and a
  // 60-pixel taskbar on its left, the work area starts at 1980 and the position is 60.
  if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi)) {
    // Maximised, the window fills its monitor's work area (the taskbar stays visible): with no
    // frame there is nothing to hang over the screen's edges.
    pInfo->ptMaxPosition = {mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top};
    pInfo->ptMaxSize = {mi.rcWork.right - mi.rcWork.left, mi.rcWork.bottom - mi.rcWork.top};
  }
  SIZE szMin = GetScale().Scale(m_PaintManager.GetMinInfo());
  // One positive dimension is enough to replace both system minimums: a scaled minimum of 300 by 0
  // sets the width to 300 and the height to 0.
  if (szMin.cx > 0 || szMin.cy > 0) {
    pInfo->ptMinTrackSize = {szMin.cx, szMin.cy};
  } else {
    // The system's minimum is made for its own frame; it must not enlarge a small skin.
    SIZE szInit = GetScale().Scale(m_PaintManager.GetInitSize());
    // This can only lower the minimum: against a system value of 136, a skin 100 wide gives 100
    // and one 400 wide leaves 136.
    if (szInit.cx > 0) pInfo->ptMinTrackSize.x = std::min<LONG>(pInfo->ptMinTrackSize.x, szInit.cx);
    if (szInit.cy > 0) pInfo->ptMinTrackSize.y = std::min<LONG>(pInfo->ptMinTrackSize.y, szInit.cy);
  }
  return 0;
}

LRESULT WindowImplBase::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL&) {
  // WM_SIZE then updates the caption buttons.
  return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Needs the skin's size, so it is useful only once the skin is read. At 150 % a 1000 by 800 skin
// would take 1500 by 1200, too tall for a 1920 by 1040 work area, so Fit settles on a smaller
// factor.
CDisplayScale WindowImplBase::ScaleFor(UINT dpi, const RECT& rcWork) const {
  const CDisplayScale monitor = CDisplayScale::FromDpi(dpi);
  return CDisplayScale::Fit(monitor.Factor(), m_PaintManager.GetInitSize(),
                            SIZE{rcWork.right - rcWork.left, rcWork.bottom - rcWork.top});
}

void WindowImplBase::SetScale(const CDisplayScale& scale) {
  if (!::IsWindow(m_hWnd)) {
    m_presetScale = scale;
    // Stays set for the object's life, and makes OnDpiChanged ignore the monitor. A scale given
    // once the window exists does not set it, so a later WM_DPICHANGED can replace that one.
    m_bScalePreset = true;
    return;
  }
  // An unchanged scale causes no resizing and no OnScaleChanged.
  if (scale == GetScale()) return;
  RECT rc = {};
  ::GetWindowRect(m_hWnd, &rc);
  ApplyScale(scale, POINT{rc.left, rc.top});
  OnScaleChanged();
}

void WindowImplBase::ApplyScale(const CDisplayScale& scale, POINT topLeft) {
  // Taken before the paint manager gets the new scale, since GetScale reads it from there;
  // afterwards the ratio would be 1. From 1 to 1.25, a client 810 wide becomes 1012.5, which
  // lround makes 1013.
  const double ratio = scale.Factor() / GetScale().Factor();
  RECT rcClient = {};
  ::GetClientRect(m_hWnd, &rcClient);
  // Set ahead of SetWindowPos, which sends the size messages before it returns, so that they are
  // handled at the new scale.
  m_PaintManager.SetScale(scale);
  // Frameless: the client area is the window.
  const int cx = static_cast<int>(std::lround((rcClient.right - rcClient.left) * ratio));
  const int cy = static_cast<int>(std::lround((rcClient.bottom - rcClient.top) * ratio));
  ::SetWindowPos(m_hWnd, nullptr, topLeft.x, topLeft.y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void WindowImplBase::OnDpiChanged(UINT dpi, const RECT& rcSuggested) {
  if (m_bScalePreset) return;  // it follows another window, which says when
  // The monitor is found from the suggested rectangle, because the window itself may still lie
  // mostly on the old one.
  MONITORINFO mi = {};
  mi.cbSize = sizeof(mi);
  ::GetMonitorInfoW(::MonitorFromRect(&rcSuggested, MONITOR_DEFAULTTONEAREST), &mi);
  const CDisplayScale scale = ScaleFor(dpi, mi.rcWork);
  if (::IsZoomed(m_hWnd)) {
    // Maximised, it fills the new monitor's work area as the system suggests.
    m_PaintManager.SetScale(scale);
    ::SetWindowPos(m_hWnd, nullptr, rcSuggested.left, rcSuggested.top, rcSuggested.right - rcSuggested.left,
                   rcSuggested.bottom - rcSuggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    // Only the suggested corner is used. The suggested size follows the monitor's full DPI,
    // whereas ScaleFor may have chosen less.
    ApplyScale(scale, POINT{rcSuggested.left, rcSuggested.top});
  }
  OnScaleChanged();
}

void WindowImplBase::CreateFromSkin() {
  ::SetWindowLongW(m_hWnd, GWL_STYLE, GetStyle());
  m_PaintManager.Init(m_hWnd);
  m_PaintManager.AddNotifier(this);
  // The fonts are made at this scale as the skin is read.
  const UINT dpi = ::GetDpiForWindow(m_hWnd);
  m_PaintManager.SetScale(m_bScalePreset ? m_presetScale : CDisplayScale::FromDpi(dpi));

  CDuiString sFolder = GetSkinFolder();
  if (!sFolder.IsEmpty()) {
    // The folder is not empty here, so the index is valid. "skin" gains a backslash; "skin/" and
    // "skin\" stay as they are.
    wchar_t last = sFolder.GetData()[sFolder.GetLength() - 1];
    if (last != L'\\' && last != L'/') sFolder += L"\\";
  }
  CDuiString sFile = CPaintManagerUI::GetResourcePath() + sFolder + GetSkinFile();
  CDialogBuilder builder;
  CControlUI* pRoot = builder.Create(sFile, &m_PaintManager, this);
  m_PaintManager.AttachDialog(pRoot);

  // The skin's size is known only now, so the scale set before reading is replaced by one that
  // fits the work area. A preset scale is kept as given.
  if (!m_bScalePreset) {
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    if (::GetMonitorInfoW(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi))
      m_PaintManager.SetScale(ScaleFor(dpi, mi.rcWork));
  }
  SIZE szInit = GetScale().Scale(m_PaintManager.GetInitSize());
  // Unless both dimensions are positive, the window keeps the size it was created with.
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
      // Zero lets creation go on; -1 would make the system destroy the window.
      lRes = 0;
      return true;
    case WM_NCACTIVATE:
      // A minimised window takes the ordinary path through the rest of the chain.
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
    case WM_DPICHANGED:
      if (lParam) OnDpiChanged(LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      lRes = 0;
      return true;
    case WM_SYSCOMMAND:
      lRes = OnSysCommand(uMsg, wParam, lParam, bHandled);
      return true;
    case WM_KEYDOWN:
      // A key handled here goes no further: neither the paint manager nor OnKeyDown sees it.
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
      // A clear SWP_NOZORDER flag marks a change that was allowed to alter the z-order.
      if (pPos && !(pPos->flags & SWP_NOZORDER)) OnRestacked();
      break;
    }
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam)); break;
    case WM_TIMER: OnTimer(static_cast<UINT_PTR>(wParam)); break;
    // The coordinates are signed, as a captured mouse can be left of or above the client area.
    case WM_MOUSEMOVE: OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); break;
    case WM_DESTROY: OnDestroy(); break;
    default: break;
  }
}

namespace {

// The messages that reach the window through a named call rather than OnMessage.
bool HasNamedCall(UINT uMsg) {
  // A message given a case in CallWindowHandler belongs here too; otherwise OnMessage could take
  // it and its named call would not come.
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
  // Done before the paint manager handles WM_SIZE, so the right button is already showing by then.
  // Minimising leaves both buttons as they were.
  if (uMsg == WM_SIZE && (wParam == SIZE_MAXIMIZED || wParam == SIZE_RESTORED)) UpdateCaptionButtons();
  if (!m_PaintManager.MessageHandler(uMsg, wParam, lParam, lRes)) lRes = CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  // The result is already settled, so these calls can react to the message but not change its
  // answer.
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
  // With bHandled untouched this zero is no answer, and the message goes on.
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
