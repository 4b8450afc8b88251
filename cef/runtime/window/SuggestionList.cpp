/*
 * Draws and runs a pop-up list that the page's window steers without losing the focus. Show fills
 * the members and places the popup; keys through OnKey and mouse messages through Proc then move
 * m_highlighted and m_first, from which Paint draws the visible rows. A choice goes through
 * Choose, which closes the list before it calls the reply. The popup finds its object through its
 * user data, which Close clears before the window is destroyed.
 */
#include "cef/runtime/window/SuggestionList.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

namespace {
const wchar_t kClassName[] = L"VarnholtSuggestionList";
constexpr UINT UM_DESTROY = WM_APP + 1;  // after the click's own handling is over
constexpr COLORREF kBackground = RGB(0xff, 0xff, 0xff);
constexpr COLORREF kBorder = RGB(0x76, 0x76, 0x76);
constexpr COLORREF kText = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kLabel = RGB(0x75, 0x75, 0x75);
constexpr COLORREF kHighlight = RGB(0x19, 0x67, 0xd2);
constexpr COLORREF kHighlightText = RGB(0xff, 0xff, 0xff);
constexpr int kTextPadding = 6;  // at a scale of 1

bool Register(WNDPROC proc) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  // A class that already exists is as good as one registered here, and a failure is tried again at
  // the next Show.
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}
}  // namespace

SuggestionList::~SuggestionList() {
  m_choose = nullptr;
  // Destroyed directly rather than by a posted message: the members are still alive while
  // DestroyWindow sends its messages to Proc.
  if (m_popup) DestroyWindow(m_popup);
}

void SuggestionList::Show(HWND page, POINT below, POINT above, int width, double scale, std::vector<Item> items,
                          Reply choose) {
  if (items.empty()) {
    Close();
    return;
  }
  if (!Register(&SuggestionList::Proc)) return;
  // A list already open keeps its window and only gets new contents and a new place.
  if (!m_popup) {
    m_popup = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"", WS_POPUP, 0, 0, 1,
                              1, GetAncestor(page, GA_ROOT), nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_popup) return;
    // Messages sent during CreateWindowExW arrive before this is set, so Proc has to cope with a
    // null self.
    SetWindowLongPtrW(m_popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  m_items = std::move(items);
  m_choose = std::move(choose);
  m_highlighted = -1;
  m_first = 0;
  m_rowHeight = static_cast<int>(std::lround(kRowHeight * scale));
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  // A negative height asks for the character height without internal leading: at a scale of 1.5,
  // -19.5 rounds to -20.
  font.lfHeight = static_cast<LONG>(std::lround(-13 * scale));
  m_font.Reset(CreateFontIndirectW(&font));

  const int rows = std::min<int>(static_cast<int>(m_items.size()), kMaxRows);
  // The 2 is a one-pixel border above and below: 25 items with 30-pixel rows give 10 * 30 + 2 =
  // 302.
  const int height = rows * m_rowHeight + 2;
  MONITORINFO monitor = {sizeof(monitor)};
  GetMonitorInfoW(MonitorFromPoint(below, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  POINT at = below;
  // Flips above the field only when the list fits there; if it fits neither way it stays below.
  // With a work area from 0 to 1040, a height of 202, below at 900 and above at 880, the top
  // becomes 678.
  if (at.y + height > work.bottom && above.y - height >= work.top) at.y = above.y - height;
  // The left edge is applied last, so a list wider than the work area starts at its left.
  at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - width));
  SetWindowPos(m_popup, HWND_TOPMOST, at.x, at.y, std::max(width, 1), height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(m_popup, nullptr, FALSE);
}

void SuggestionList::Close() {
  if (!m_popup) return;
  // Close can run inside the popup's own mouse message, by way of Choose, so the window is hidden
  // and detached now and destroyed by a posted message. Clearing m_popup first also makes a second
  // Close harmless and lets Show create a new window meanwhile.
  const HWND popup = m_popup;
  m_popup = nullptr;
  m_choose = nullptr;
  m_items.clear();
  ShowWindow(popup, SW_HIDE);
  SetWindowLongPtrW(popup, GWLP_USERDATA, 0);
  PostMessageW(popup, UM_DESTROY, 0, 0);
}

RECT SuggestionList::Rect() const {
  RECT r = {0, 0, 0, 0};
  if (m_popup) GetWindowRect(m_popup, &r);
  return r;
}

bool SuggestionList::OnKey(WPARAM key) {
  if (!m_popup) return false;
  const int count = static_cast<int>(m_items.size());
  switch (key) {
    // The arrows pass through "no row" between the ends: with three items, Down goes -1, 0, 1, 2,
    // -1, and Up goes the other way.
    case VK_DOWN: Highlight(m_highlighted + 1 >= count ? -1 : m_highlighted + 1); return true;
    case VK_UP: Highlight(m_highlighted < 0 ? count - 1 : m_highlighted - 1); return true;
    case VK_RETURN:
      // With no row highlighted Enter is not taken, so the caller can still treat it as the page's
      // key.
      if (m_highlighted < 0) {
        Close();
        return false;
      }
      Choose(m_highlighted);
      return true;
    case VK_ESCAPE:
      Close();
      return true;
    default:
      return false;
  }
}

int SuggestionList::RowAt(int y) const {
  // The first row starts below the one-pixel border: with m_first 2 and 30-pixel rows, y = 65
  // gives 2 + 64 / 30 = 4. At y = 0 the division truncates to 0, which is why y is tested
  // separately.
  const int row = m_first + (y - 1) / std::max(m_rowHeight, 1);
  return y >= 1 && row >= 0 && row < static_cast<int>(m_items.size()) ? row : -1;
}

void SuggestionList::Highlight(int row) {
  // Mouse moves within one row end here, without a repaint.
  if (row == m_highlighted) return;
  m_highlighted = row;
  if (row >= 0 && row < m_first) m_first = row;
  // Scrolls just far enough to show the row at the bottom: row 10 with ten visible rows makes
  // m_first 1.
  if (row >= m_first + kMaxRows) m_first = row - kMaxRows + 1;
  InvalidateRect(m_popup, nullptr, FALSE);
}

void SuggestionList::Choose(int row) {
  if (row < 0 || row >= static_cast<int>(m_items.size())) return;
  // The value is copied and the reply moved out because Close clears both. The reply runs last, so
  // it may call Show again.
  const std::wstring value = m_items[row].value;
  Reply choose = std::move(m_choose);
  Close();
  if (choose) choose(value);
}

void SuggestionList::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_popup, &client);
  ScopedGdiObject<HBRUSH> background(CreateSolidBrush(kBackground));
  ScopedGdiObject<HBRUSH> highlight(CreateSolidBrush(kHighlight));
  ScopedGdiObject<HBRUSH> border(CreateSolidBrush(kBorder));
  FillRect(dc, &client, background.Get());
  HGDIOBJ oldFont = SelectObject(dc, m_font.Get());
  SetBkMode(dc, TRANSPARENT);
  // Scales with the row height: 30-pixel rows give 30 * 6 / 20 = 9.
  const int padding = std::max(1, m_rowHeight * kTextPadding / kRowHeight);
  for (int i = 0; i < kMaxRows && m_first + i < static_cast<int>(m_items.size()); ++i) {
    const int row = m_first + i;
    RECT r = {1, 1 + i * m_rowHeight, client.right - 1, 1 + (i + 1) * m_rowHeight};
    const bool lit = row == m_highlighted;
    if (lit) FillRect(dc, &r, highlight.Get());
    RECT text = {r.left + padding, r.top, r.right - padding, r.bottom};
    const Item& item = m_items[row];
    SetTextColor(dc, lit ? kHighlightText : kText);
    DrawTextW(dc, item.value.c_str(), static_cast<int>(item.value.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (!item.label.empty()) {
      SetTextColor(dc, lit ? kHighlightText : kLabel);
      DrawTextW(dc, item.label.c_str(), static_cast<int>(item.label.size()), &text,
                DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // The font must not stay selected in the context, since the next Show deletes it.
  SelectObject(dc, oldFont);
  FrameRect(dc, &client, border.Get());
}

LRESULT CALLBACK SuggestionList::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SuggestionList* self = reinterpret_cast<SuggestionList*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case UM_DESTROY:
      DestroyWindow(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      // Paint fills the whole client area, so erasing first would only add flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      // BeginPaint and EndPaint run even without an object; otherwise the area would stay invalid
      // and WM_PAINT would keep coming.
      if (self && dc) self->Paint(dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (self) self->Highlight(self->RowAt(GET_Y_LPARAM(lParam)));
      return 0;
    case WM_MOUSEWHEEL:
      if (self) {
        const int count = static_cast<int>(self->m_items.size());
        const int step = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? -1 : 1;
        // Three rows per wheel message, held so that the last page stays full: with 12 items
        // m_first goes from 0 to 2, not 3. The highlight stays on its item.
        self->m_first = std::max(0, std::min(self->m_first + step * 3, std::max(0, count - kMaxRows)));
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONDOWN:
      return 0;
    case WM_LBUTTONUP:
      if (self) self->Choose(self->RowAt(GET_Y_LPARAM(lParam)));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
