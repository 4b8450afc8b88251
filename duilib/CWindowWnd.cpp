/*
 * Ties a window handle to a C++ object for the window's whole life. Create passes the object to
 * the system, WndProc stores it in the window's user data at WM_NCCREATE, and later messages find
 * it there and go to the virtual HandleMessage. WM_NCDESTROY breaks the tie and then calls
 * OnFinalMessage. Destroying the object first breaks the tie from the other side, so no message
 * reaches an object that is going away.
 */
#include "duilib/CWindowWnd.h"

#include <exception>
#include <string>

#include "duilib/CDuiTrace.h"
#include "duilib/CPaintManagerUI.h"

namespace DuiLib {

namespace {

void ReportException(LPCTSTR pstrClass, UINT uMsg, const char* pstrWhat) {
  std::wstring line(L"exception in the window procedure of '");
  line += pstrClass ? pstrClass : L"";
  line += L"' (message 0x";
  wchar_t code[16];
  swprintf(code, 16, L"%04X", uMsg);
  line += code;
  line += L")";
  if (pstrWhat) {
    line += L": ";
    // Widens byte by byte. The step through unsigned char avoids sign extension: 0xE9 becomes
    // 0x00E9 instead of 0xFFE9.
    for (const char* p = pstrWhat; *p; ++p) line += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  }
  CDuiTrace::Write(line.c_str());
}

}  // namespace

CWindowWnd::CWindowWnd() : m_hWnd(nullptr) {}

CWindowWnd::~CWindowWnd() { DetachAndDestroy(); }

HWND CWindowWnd::GetHWND() const { return m_hWnd; }
CWindowWnd::operator HWND() const { return m_hWnd; }

LPCTSTR CWindowWnd::GetSuperClassName() const { return nullptr; }
UINT CWindowWnd::GetClassStyle() const { return CS_DBLCLKS; }

// The class has no background brush, so the default WM_ERASEBKGND handling paints nothing and the
// window must fill its own area.
bool CWindowWnd::RegisterWindowClass() {
  HINSTANCE hInst = CPaintManagerUI::GetInstance();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // One registration per class name and process; later windows reuse it.
  if (::GetClassInfoExW(hInst, GetWindowClassName(), &wc)) return true;
  wc = {};
  wc.cbSize = sizeof(wc);
  wc.style = GetClassStyle();
  wc.lpfnWndProc = &CWindowWnd::WndProc;
  wc.hInstance = hInst;
  wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = GetWindowClassName();
  if (::RegisterClassExW(&wc)) return true;
  // Another thread may register the same name between the lookup and this call; the class then
  // exists, which is all that is needed.
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CWindowWnd::RegisterSuperclass() {
  HINSTANCE hInst = CPaintManagerUI::GetInstance();
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // System classes such as EDIT are found with a null instance; classes registered by the program
  // need its own.
  if (!::GetClassInfoExW(nullptr, GetSuperClassName(), &wc) &&
      !::GetClassInfoExW(hInst, GetSuperClassName(), &wc)) {
    return false;
  }
  // Stored per object and before the early return below: a second window of a registered class
  // still needs the original procedure to forward to.
  m_pfnSuperWndProc = wc.lpfnWndProc;
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (::GetClassInfoExW(hInst, GetWindowClassName(), &existing)) return true;
  // The rest of wc stays as the existing class defined it, including the extra window bytes its
  // procedure may rely on. GetClassStyle is not consulted here.
  wc.lpfnWndProc = &CWindowWnd::WndProc;
  wc.hInstance = hInst;
  wc.lpszClassName = GetWindowClassName();
  if (::RegisterClassExW(&wc)) return true;
  return ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

HWND CWindowWnd::Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x,
                        int y, int cx, int cy, HMENU hMenu) {
  bool bRegistered = GetSuperClassName() ? RegisterSuperclass() : RegisterWindowClass();
  if (!bRegistered) {
    std::wstring line(L"cannot register the window class '");
    line += GetWindowClassName();
    line += L"'";
    CDuiTrace::Write(line.c_str());
    return nullptr;
  }
  // Reset for each window, so one destroyed without Close yields IDCANCEL even if the object was
  // used before.
  m_nModalResult = IDCANCEL;
  // The last argument is what WndProc picks up at WM_NCCREATE. That happens inside this call, so
  // m_hWnd is already set when HandleMessage sees WM_CREATE.
  m_hWnd = ::CreateWindowExW(dwExStyle, GetWindowClassName(), pstrName, dwStyle, x, y, cx, cy,
                             hwndParent, hMenu, CPaintManagerUI::GetInstance(), this);
  return m_hWnd;
}

void CWindowWnd::ShowWindow(bool bShow, bool bTakeFocus) {
  if (!::IsWindow(m_hWnd)) return;
  int nCmd = SW_HIDE;
  if (bShow) {
    // A minimised window comes back to its place; otherwise it keeps its state (maximised).
    bool bIconic = ::IsIconic(m_hWnd) != FALSE;
    // SW_SHOWNOACTIVATE also restores a minimised window, while SW_SHOWNA shows a window in its
    // current state; neither activates it.
    nCmd = bTakeFocus ? (bIconic ? SW_RESTORE : SW_SHOW) : (bIconic ? SW_SHOWNOACTIVATE : SW_SHOWNA);
  }
  ::ShowWindow(m_hWnd, nCmd);
}

UINT CWindowWnd::ShowModal() {
  // A local copy, because WndProc clears m_hWnd when the window is destroyed and the loop below
  // still has to test the handle.
  HWND hWnd = m_hWnd;
  if (!::IsWindow(hWnd)) return IDCANCEL;
  HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
  bool bOwnerDisabled = hOwner && ::IsWindowEnabled(hOwner);
  if (bOwnerDisabled) ::EnableWindow(hOwner, FALSE);
  m_bModal = true;
  ShowWindow(true, true);
  MSG msg = {};
  while (::IsWindow(hWnd)) {
    // The null filter takes messages for every window of this thread, so the others go on painting
    // while the modal one is open.
    BOOL bRet = ::GetMessageW(&msg, nullptr, 0, 0);
    if (bRet == 0) {
      // The loops outside this one must end as well.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // GetMessageW returns -1 on an error, which a plain truth test would take for a message.
    if (bRet == -1) break;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  if (bOwnerDisabled) ::EnableWindow(hOwner, TRUE);
  m_bModal = false;
  return m_nModalResult;
}

// The message is posted, so the caller's handler finishes before the window starts to close. The
// result is stored first, ready for when ShowModal's loop ends.
void CWindowWnd::Close(UINT nRet) {
  if (!::IsWindow(m_hWnd)) return;
  m_nModalResult = nRet;
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

void CWindowWnd::CenterWindow() {
  if (!::IsWindow(m_hWnd)) return;
  RECT rcWnd = {};
  ::GetWindowRect(m_hWnd, &rcWnd);
  int cx = rcWnd.right - rcWnd.left;
  int cy = rcWnd.bottom - rcWnd.top;
  RECT rcArea = {};
  RECT rcBounds = {};
  HWND hParent = ::GetParent(m_hWnd);
  // The style is tested because GetParent also returns the owner of a popup, which must be centred
  // in screen coordinates instead.
  if ((::GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) && hParent) {
    // A child centres in its parent's client area, in the parent's coordinates.
    ::GetClientRect(hParent, &rcArea);
    rcBounds = rcArea;
  } else {
    HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
    // The monitor is chosen by the owner when there is one, so the window opens on the owner's
    // screen. GetMonitorInfoW needs cbSize filled in.
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoW(::MonitorFromWindow(hOwner ? hOwner : m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    rcBounds = mi.rcWork;
    rcArea = mi.rcWork;
    // A hidden or minimised owner has no useful position on screen, so the work area stays the
    // area to centre in.
    if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner)) ::GetWindowRect(hOwner, &rcArea);
  }
  // For an owner from x = 1700 to 1900, a window 800 wide and a work area ending at 1920: x = 1700
  // + (200 - 800) / 2 = 1400, which would end at 2200, so it is pulled back to 1120.
  int x = rcArea.left + ((rcArea.right - rcArea.left) - cx) / 2;
  int y = rcArea.top + ((rcArea.bottom - rcArea.top) - cy) / 2;
  // Kept inside the work area; a window larger than it keeps its top-left corner visible.
  if (x + cx > rcBounds.right) x = rcBounds.right - cx;
  if (y + cy > rcBounds.bottom) y = rcBounds.bottom - cy;
  if (x < rcBounds.left) x = rcBounds.left;
  if (y < rcBounds.top) y = rcBounds.top;
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Any negative value keeps that dimension. A window of 816x639 with a client area of 800x600 has a
// frame of 16x39, so ResizeClient(1000) makes it 1016x639.
void CWindowWnd::ResizeClient(int cx, int cy) {
  if (!::IsWindow(m_hWnd)) return;
  RECT rcClient = {};
  RECT rcWnd = {};
  ::GetClientRect(m_hWnd, &rcClient);
  ::GetWindowRect(m_hWnd, &rcWnd);
  if (cx < 0) cx = rcClient.right - rcClient.left;
  if (cy < 0) cy = rcClient.bottom - rcClient.top;
  // Whatever frame the window has stays around the new client area.
  int cxFrame = (rcWnd.right - rcWnd.left) - (rcClient.right - rcClient.left);
  int cyFrame = (rcWnd.bottom - rcWnd.top) - (rcClient.bottom - rcClient.top);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, cx + cxFrame, cy + cyFrame,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CWindowWnd::SendMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::SendMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::PostMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  return ::PostMessageW(m_hWnd, uMsg, wParam, lParam);
}

LRESULT CWindowWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // CallWindowProcW is required because a procedure obtained from class information may be a
  // special handle instead of a callable address.
  return ::CallWindowProcW(m_pfnSuperWndProc, m_hWnd, uMsg, wParam, lParam);
}

void CWindowWnd::OnFinalMessage(HWND) {}

void CWindowWnd::DetachAndDestroy() {
  HWND hWnd = m_hWnd;
  if (!hWnd) return;
  // Cleared before DestroyWindow, whose messages then get the default processing. OnFinalMessage
  // is therefore not called on this path.
  m_hWnd = nullptr;
  if (!::IsWindow(hWnd)) return;
  // The object is going: from now on the window only gets the default processing.
  ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
  ::DestroyWindow(hWnd);
}

LRESULT CALLBACK CWindowWnd::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  CWindowWnd* pThis = nullptr;
  if (uMsg == WM_NCCREATE) {
    auto* pcs = reinterpret_cast<LPCREATESTRUCTW>(lParam);
    pThis = static_cast<CWindowWnd*>(pcs->lpCreateParams);
    if (pThis) {
      // Set before the first HandleMessage call, since handlers use m_hWnd and Create has not
      // returned yet.
      pThis->m_hWnd = hWnd;
      ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(pThis));
    }
  } else {
    pThis = reinterpret_cast<CWindowWnd*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
  }
  // Messages before WM_NCCREATE (WM_GETMINMAXINFO) and after detaching get the default.
  if (!pThis) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);

  LRESULT lRes = 0;
  // No exception may unwind through the system's code that called us.
  try {
    lRes = pThis->HandleMessage(uMsg, wParam, lParam);
  } catch (const std::exception& e) {
    ReportException(pThis->GetWindowClassName(), uMsg, e.what());
    // The failed message still gets its default processing, and the WM_NCDESTROY cleanup below
    // still runs when the handler threw.
    lRes = ::CallWindowProcW(pThis->m_pfnSuperWndProc, hWnd, uMsg, wParam, lParam);
  } catch (...) {
    ReportException(pThis->GetWindowClassName(), uMsg, nullptr);
    lRes = ::CallWindowProcW(pThis->m_pfnSuperWndProc, hWnd, uMsg, wParam, lParam);
  }

  if (uMsg == WM_NCDESTROY) {
    ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
    if (pThis->m_bModal) {
      HWND hOwner = ::GetWindow(hWnd, GW_OWNER);
      if (hOwner) ::EnableWindow(hOwner, TRUE);
    }
    // Cleared before OnFinalMessage so that an override may delete the object there: the
    // destructor then finds no window to destroy.
    pThis->m_hWnd = nullptr;
    try {
      pThis->OnFinalMessage(hWnd);
    } catch (...) {
      // The class name is left empty because the object may already be gone; nothing after
      // OnFinalMessage touches pThis.
      ReportException(L"", uMsg, nullptr);
    }
  }
  return lRes;
}

}  // namespace DuiLib
