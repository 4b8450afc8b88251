/*
 * Shows a small child window at the bottom right of an area, naming the host of a refused popup,
 * and calls the opener with the address when it is clicked. Show makes or reuses the window,
 * records the address in m_offer, sizes the window to its text and starts the hide timer. The
 * notice goes when the timer ends without the pointer over it, when a press lands elsewhere, or
 * when a click is accepted. The owner must pass its messages to OnOwnerMessage for presses
 * elsewhere and scale changes to be noticed.
 */
#include "ui/PopupNotice.h"

#include <algorithm>

#include "browser/PopupOpener.h"
#include "cef/MessageFont.h"
#include "diagnostics/GuardedCall.h"

namespace {

constexpr UINT_PTR kHideTimerId = 1;

int64_t NowMs() { return static_cast<int64_t>(GetTickCount64()); }

}  // namespace

PopupNotice::PopupNotice(Opener open) : m_open(std::move(open)) {}

PopupNotice::~PopupNotice() {
  if (m_hWnd && IsWindow(m_hWnd)) {
    // Cut the link first: the messages DestroyWindow sends then get default handling instead of
    // reaching an object that is being destroyed.
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    DestroyWindow(m_hWnd);
  }
  if (m_hFont) DeleteObject(m_hFont);
}

// Example: area {0, 0, 600, 380}, a scaled margin of 10 and a size of 200 x 30 give {390, 340,
// 590, 370}. A notice too big for the area starts at its left or top edge and runs over the
// opposite one, so the start of it stays in view.
RECT PopupNotice::PlaceFor(const RECT& area, SIZE size, UINT dpi) {
  const LONG margin = MessageFont::Scale(kMargin, dpi);
  const LONG left = std::max(area.left, area.right - margin - size.cx);
  const LONG top = std::max(area.top, area.bottom - margin - size.cy);
  return RECT{left, top, left + size.cx, top + size.cy};
}

// Empty when the address has no host to show, which Show takes as a reason to show nothing.
std::wstring PopupNotice::TextFor(const std::wstring& url) {
  const std::wstring host = PopupOpener::HostToShow(url);
  return host.empty() ? std::wstring() : kTextBefore + host + kTextAfter;
}

// The rectangle must be in the client coordinates of the window that got the message, because
// WM_PARENTNOTIFY gives its point in those.
bool PopupNotice::IsPressElsewhere(UINT uMsg, WPARAM wParam, LPARAM lParam, const RECT& notice) {
  switch (uMsg) {
    // The owner's own client and frame: the notice is a window of its own, so none of
    // these is a press on it.
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCXBUTTONDOWN:
      return true;
    case WM_PARENTNOTIFY: {
      // A child's press (the browser's window tells of the page's), at a point of the owner.
      const UINT event = LOWORD(wParam);
      // WM_PARENTNOTIFY also reports children being created and destroyed, which are not presses.
      if (event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN && event != WM_MBUTTONDOWN && event != WM_XBUTTONDOWN)
        return false;
      // The casts keep the sign: 0xFFF6 becomes -10, not 65526, for a point left of or above the
      // client area.
      const POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      return PtInRect(&notice, pt) == FALSE;
    }
    case WM_ACTIVATEAPP:
      // False means that another program is being activated.
      return wParam == FALSE;
    default:
      return false;
  }
}

void PopupNotice::OnOwnerMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // The owner moved to a monitor at another scale: the notice is its child, on the same one.
  if (uMsg == WM_DPICHANGED) SetDpi(MessageFont::DpiOfMessage(wParam));
  if (!IsShown()) return;
  RECT notice = {};
  GetWindowRect(m_hWnd, &notice);
  // The rectangle is mapped as two points, from the screen to the parent's client area.
  MapWindowPoints(HWND_DESKTOP, GetParent(m_hWnd), reinterpret_cast<POINT*>(&notice), 2);
  if (IsPressElsewhere(uMsg, wParam, lParam, notice)) Hide();
}

void PopupNotice::OnOtherWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  // No point lies in an empty rectangle, so a press reported by a child of the other window counts
  // as elsewhere too. Its coordinates could not be compared with the notice's.
  const RECT none = {};
  if (IsShown() && IsPressElsewhere(uMsg, wParam, lParam, none)) Hide();
}

// Reuses the window while the parent is the same; for another parent it is destroyed and made
// again. False leaves the notice without a window, and Show gives up.
bool PopupNotice::MakeWindow(HWND hParent) {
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
  // With m_hWnd still null this just prepares the font and m_dpi, which Show needs to measure the
  // text.
  SetDpi(MessageFont::DpiOf(hParent));
  // Its own presses are its clicks, not presses elsewhere for the owner to hear of.
  m_hWnd = CreateWindowExW(WS_EX_NOPARENTNOTIFY, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, hParent,
                           nullptr, hInstance, this);
  return m_hWnd != nullptr;
}

// The new font is made before the old one is freed, so on failure the old font and its m_dpi stay
// in use together.
void PopupNotice::SetDpi(UINT dpi) {
  if (m_hFont && dpi == m_dpi) return;
  const LOGFONTW font = MessageFont::At(dpi);
  HFONT made = CreateFontIndirectW(&font);
  if (!made) return;
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = made;
  m_dpi = dpi;
  if (!IsShown()) return;
  // Shown: its size follows the text's, at the bottom right of the same area.
  RECT now = {};
  GetWindowRect(m_hWnd, &now);
  MapWindowPoints(HWND_DESKTOP, GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
  const LONG margin = MessageFont::Scale(kMargin, m_dpi);
  // Adding the margin that PlaceFor takes off again keeps the bottom right corner fixed: with
  // right at 590 and a margin of 10 the area ends at 600, and a width of 250 gives left 340 and
  // right 590.
  const RECT area = {0, 0, now.right + margin, now.bottom + margin};
  const RECT place = PlaceFor(area, TextSize(), m_dpi);
  SetWindowPos(m_hWnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
}

// Measures with the font and the single-line, no-prefix flags that Paint uses, so that an
// ampersand counts as drawn. A text of 100 x 16 with scaled paddings of 12 and 6 gives 124 x 28.
// Without a device context the size is zero.
SIZE PopupNotice::TextSize() const {
  SIZE size = {0, 0};
  HDC dc = GetDC(m_hWnd);
  if (!dc) return size;
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  RECT rc = {0, 0, 0, 0};
  DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  ReleaseDC(m_hWnd, dc);
  return SIZE{rc.right - rc.left + 2 * MessageFont::Scale(kPaddingX, m_dpi),
              rc.bottom - rc.top + 2 * MessageFont::Scale(kPaddingY, m_dpi)};
}

void PopupNotice::Show(HWND hParent, const RECT& area, const std::wstring& url) {
  const std::wstring text = TextFor(url);
  if (text.empty() || !hParent) return;
  if (IsShown() && GetParent(m_hWnd) == hParent) {
    // Under the pointer the notice keeps what the player is reading.
    if (!m_offer.Offer(url, NowMs())) return;
  } else {
    if (!MakeWindow(hParent)) return;
    // An offer left from before must not decide about this one, so the result of Offer is not
    // needed here.
    m_offer.Clear();
    m_offer.Offer(url, NowMs());
  }
  // TextSize reads m_strText, so it is set before the placing below.
  m_strText = text;
  SetWindowTextW(m_hWnd, m_strText.c_str());
  const RECT place = PlaceFor(area, TextSize(), m_dpi);
  // Above the browser, which would otherwise paint over it.
  SetWindowPos(m_hWnd, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  // Setting a timer with the same id replaces the running one, so a changed notice gets the full
  // kShowMs again.
  SetTimer(m_hWnd, kHideTimerId, kShowMs, nullptr);
}

// The window is hidden, not destroyed, so that the next Show can reuse it. The offer and the press
// are dropped even when the window is already gone.
void PopupNotice::Hide() {
  m_offer.Clear();
  m_bPressed = false;
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  KillTimer(m_hWnd, kHideTimerId);
  ShowWindow(m_hWnd, SW_HIDE);
}

// Also false while a parent is hidden, because IsWindowVisible looks at the ancestors too.
bool PopupNotice::IsShown() const { return m_hWnd && IsWindowVisible(m_hWnd); }

void PopupNotice::OnPointerMove() {
  // TME_LEAVE brings one WM_MOUSELEAVE per request, so it is asked for once on entry and again
  // after the pointer has left.
  if (m_offer.PointerOver()) return;
  m_offer.SetPointerOver(true);
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
}

LRESULT CALLBACK PopupNotice::WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (uMsg == WM_NCCREATE) {
    auto* made = static_cast<PopupNotice*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set here because messages arrive before CreateWindowExW returns, and HandleMessage works on
    // m_hWnd.
    made->m_hWnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(made));
  }
  auto* self = reinterpret_cast<PopupNotice*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, uMsg, wParam, lParam);
  LRESULT lRes = 0;
  bool bDone = false;
  RunGuarded(L"PopupNotice::WindowProc", [&] {
    lRes = self->HandleMessage(uMsg, wParam, lParam);
    bDone = true;
  });
  // If the handler did not run to its end, the message still gets the default answer.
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
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_hFont);
    case WM_DPICHANGED_AFTERPARENT:
      SetDpi(MessageFont::DpiOf(m_hWnd));
      return 0;
    case WM_TIMER:
      // Not from under the pointer: the player may be reading it.
      if (wParam == kHideTimerId && !m_offer.PointerOver()) Hide();
      return 0;
    case WM_MOUSEMOVE:
      OnPointerMove();
      return 0;
    case WM_MOUSELEAVE:
      m_offer.SetPointerOver(false);
      // Leaving starts the full time again. A leave that arrives after Hide must not start a timer
      // for a hidden window.
      if (IsShown()) SetTimer(m_hWnd, kHideTimerId, kShowMs, nullptr);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // the game keeps the keyboard
    case WM_LBUTTONDOWN:
      // A press can come without a move before it, and the pointer must count as over the notice
      // from then on.
      OnPointerMove();
      m_bPressed = true;
      return 0;
    case WM_LBUTTONUP: {
      // A release whose press began elsewhere is not a click.
      if (!m_bPressed) return 0;
      m_bPressed = false;
      // Too soon after it came or changed: the notice stays, and the click opens nothing.
      const std::wstring url = m_offer.Click(NowMs());
      if (url.empty()) return 0;
      // Hide clears the offer, but url is a copy. The opener runs last, with the notice already
      // down.
      Hide();
      if (m_open) m_open(url);
      return 0;
    }
    case WM_NCDESTROY: {
      // The owner's window went, and this one with it.
      const HWND hwnd = m_hWnd;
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
  DrawTextW(dc, m_strText.c_str(), static_cast<int>(m_strText.size()), &rc,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  if (oldFont) SelectObject(dc, oldFont);
  // The old pen and brush go back before the deletes, since GDI objects must not be deleted while
  // selected. The font belongs to the object and is kept.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(border);
  DeleteObject(background);
}
