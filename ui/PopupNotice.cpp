/*
 * Offers a refused address through a small child window with a fixed text, and hands it to the
 * opener when that window is clicked. Show makes or reuses the window, sizes it to the text,
 * starts the hide timer and enters the notice in a list shared by the notices on screen. While
 * that list has entries, one low-level mouse hook is wanted; the hook only posts a message, and
 * the window procedure then hides the notice, as it does when the timer fires.
 */
#include "ui/PopupNotice.h"

#include <algorithm>
#include <vector>

#include "diagnostics/GuardedCall.h"

namespace {

constexpr UINT_PTR kHideTimerId = 1;
// Posted by the mouse hook: a press landed elsewhere.
constexpr UINT UM_CLICK_ELSEWHERE = WM_APP + 1;

// The notices shown, for the one mouse hook that watches for a click elsewhere while any
// is up. Windows' thread only.
std::vector<PopupNotice*>& Shown() {
  static std::vector<PopupNotice*> shown;
  return shown;
}
HHOOK g_hMouseHook = nullptr;

}  // namespace

PopupNotice::PopupNotice(Opener open) : m_open(std::move(open)) {}

PopupNotice::~PopupNotice() {
  // Leaves the shared list first, so that the hook cannot reach a notice that is gone. Clearing
  // the user data then makes WindowProc give the messages of DestroyWindow to the default handling
  // instead of this object.
  WatchClicks(false);
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
  if (m_hFont) DeleteObject(m_hFont);
}

RECT PopupNotice::PlaceFor(const RECT& area, SIZE size) {
  // The clamp keeps the top-left corner inside the area when the notice is too big for it. With
  // area 0,0,600,380 and a size of 200 by 30, left is 600 - 8 - 200 = 392 and top is 380 - 8 - 30
  // = 342.
  const LONG left = std::max(area.left, area.right - kMargin - size.cx);
  const LONG top = std::max(area.top, area.bottom - kMargin - size.cy);
  return RECT{left, top, left + size.cx, top + size.cy};
}

bool PopupNotice::MakeWindow(HWND hParent) {
  // A window already under this parent is reused; one under another parent is destroyed and made
  // anew. The window can also have gone with its owner, hence the IsWindow checks.
  if (m_hWnd && IsWindow(m_hWnd) && GetParent(m_hWnd) == hParent) return true;
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  const HINSTANCE hInstance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  if (!GetClassInfoExW(hInstance, kClassName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &PopupNotice::WindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursorW(nullptr, IDC_HAND);
    wc.lpszClassName = kClassName;
    if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  }
  if (!m_hFont) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
      m_hFont = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // Made hidden and with no size: Show places it once the text is measured, which needs this
  // window's DC.
  m_hWnd = CreateWindowExW(0, kClassName, kText, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, hParent, nullptr,
                           hInstance, this);
  return m_hWnd != nullptr;
}

SIZE PopupNotice::TextSize() const {
  SIZE size = {0, 0};
  HDC dc = GetDC(m_hWnd);
  if (!dc) return size;
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  RECT rc = {0, 0, 0, 0};
  DrawTextW(dc, kText, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  return SIZE{rc.right - rc.left + 2 * kPaddingX, rc.bottom - rc.top + 2 * kPaddingY};
}

void PopupNotice::Show(HWND hParent, const RECT& area, const std::wstring& url) {
  if (url.empty() || !hParent || !MakeWindow(hParent)) return;
  m_strUrl = url;
  const RECT place = PlaceFor(area, TextSize());
  // Above the browser, which would otherwise paint over it.
  SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  // Setting a timer with the same id again restarts it, so a newer refusal gets the full time.
  SetTimer(m_hWnd, kHideTimerId, kShowMs, nullptr);
  WatchClicks(true);
}

void PopupNotice::Hide() {
  WatchClicks(false);
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  KillTimer(m_hWnd, kHideTimerId);
  ShowWindow(m_hWnd, SW_HIDE);
  m_strUrl.clear();
}

bool PopupNotice::IsShown() const { return m_hWnd && IsWindowVisible(m_hWnd); }

void PopupNotice::WatchClicks(bool on) {
  std::vector<PopupNotice*>& shown = Shown();
  // Removing before adding keeps a notice in the list at most once, however often Show runs. The
  // hook comes with the first entry and goes with the last.
  shown.erase(std::remove(shown.begin(), shown.end(), this), shown.end());
  if (on) shown.push_back(this);
  if (!shown.empty() && !g_hMouseHook) {
    // Thread 0 makes the hook see presses in other programs too. The system calls it on the
    // installing thread, through that thread's message loop, so the list needs no lock.
    g_hMouseHook = SetWindowsHookExW(WH_MOUSE_LL, &PopupNotice::MouseHook, GetModuleHandleW(nullptr), 0);
  } else if (shown.empty() && g_hMouseHook) {
    UnhookWindowsHookEx(g_hMouseHook);
    g_hMouseHook = nullptr;
  }
}

// A press anywhere but on a notice takes that notice away; a press on it is its own click.
LRESULT CALLBACK PopupNotice::MouseHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION &&
      (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN || wParam == WM_XBUTTONDOWN)) {
    const POINT pt = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt;
    const std::vector<PopupNotice*> shown = Shown();
    for (PopupNotice* notice : shown) {
      RECT rc = {};
      if (GetWindowRect(notice->m_hWnd, &rc) && PtInRect(&rc, pt)) continue;
      // Not inside the hook's call: the notice goes as soon as the press is on its way.
      PostMessageW(notice->m_hWnd, UM_CLICK_ELSEWHERE, 0, 0);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK PopupNotice::WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCCREATE) {
    auto* made = static_cast<PopupNotice*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set before CreateWindowExW returns, because HandleMessage uses m_hWnd for the messages sent
    // during creation.
    made->m_hWnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<PopupNotice*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, uMsg, wParam, lParam);
  LRESULT lRes = 0;
  // Stays false when the handler does not run to its end; the message then gets the default
  // handling.
  bool bDone = false;
  RunGuarded(L"PopupNotice::WindowProc", [&] {
    lRes = self->HandleMessage(uMsg, wParam, lParam);
    bDone = true;
  });
  return bDone ? lRes : DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

LRESULT PopupNotice::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  switch (uMsg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(m_hWnd, &ps)) Paint(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only flicker.
      return 1;
    case WM_TIMER:
      if (wParam == kHideTimerId) Hide();
      return 0;
    case UM_CLICK_ELSEWHERE:
      Hide();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the game keeps the keyboard
    case WM_LBUTTONUP: {
      // Copied first, since Hide clears m_strUrl.
      const std::wstring url = m_strUrl;
      Hide();
      if (!url.empty() && m_open) m_open(url);
      return 0;
    }
    case WM_NCDESTROY: {
      // The owner's window went, and this one with it.
      const HWND hwnd = m_hWnd;
      WatchClicks(false);
      // Detaches the object, so that a later message to this handle cannot reach it; with m_hWnd
      // null, the next Show makes a new window.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      m_hWnd = nullptr;
      return DefWindowProcW(hwnd, uMsg, wParam, lParam);
    }
    default:
      return DefWindowProcW(m_hWnd, uMsg, wParam, lParam);
  }
}

void PopupNotice::Paint(HDC dc) {
  RECT rc = {};
  GetClientRect(m_hWnd, &rc);
  HBRUSH background = CreateSolidBrush(kBackground);
  HPEN border = CreatePen(PS_SOLID, 1, kBorder);
  HGDIOBJ oldBrush = SelectObject(dc, background);
  HGDIOBJ oldPen = SelectObject(dc, border);
  Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
  HGDIOBJ oldFont = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  DrawTextW(dc, kText, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  // The old objects go back into the DC first: a pen or brush still selected cannot be deleted.
  if (oldFont) SelectObject(dc, oldFont);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(border);
  DeleteObject(background);
}
