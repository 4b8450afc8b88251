#include "cef/runtime/window/DateCalendar.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace {
const wchar_t kClassName[] = L"VarnholtDateCalendar";
// Posted to the calendar's window: it is destroyed once the control's own handling of
// the click that chose is over.
constexpr UINT UM_DESTROY = WM_APP + 1;
constexpr int kPadding = 1;  // the border around the control

SYSTEMTIME ToSystemTime(const DateValue::Day& d) {
  SYSTEMTIME st = {};
  st.wYear = static_cast<WORD>(d.year), st.wMonth = static_cast<WORD>(d.month), st.wDay = static_cast<WORD>(d.day);
  const long long s = DateValue::Serial(d);
  st.wDayOfWeek = static_cast<WORD>(((s + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday; Sunday is 0
  return st;
}
DateValue::Day ToDay(const SYSTEMTIME& st) { return {st.wYear, st.wMonth, st.wDay}; }

bool Register() {
  static bool registered = false;
  if (registered) return true;
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_DATE_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = kClassName;
  registered = RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  return registered;
}
}  // namespace

DateCalendar::~DateCalendar() {
  m_reply = nullptr;
  if (m_popup) DestroyWindow(m_popup);
}

bool DateCalendar::Show(HWND page, POINT below, POINT above, double scale, const Request& request, Reply reply) {
  Close();
  if (!Register()) return false;
  const HWND owner = GetAncestor(page, GA_ROOT);
  m_popup = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kClassName, L"", WS_POPUP,
                            below.x, below.y, 10, 10, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!m_popup) return false;
  SetWindowLongPtrW(m_popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(m_popup, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DateCalendar::Proc));
  const DWORD weeks = request.kind == DateValue::Kind::Week ? MCS_WEEKNUMBERS : 0;
  m_calendar = CreateWindowExW(0, MONTHCAL_CLASSW, L"", WS_CHILD | WS_VISIBLE | weeks, kPadding, kPadding, 10, 10,
                               m_popup, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!m_calendar) {
    DestroyWindow(m_popup);
    m_popup = nullptr;
    return false;
  }
  m_request = request;
  m_reply = std::move(reply);

  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
  LOGFONTW font = metrics.lfMessageFont;
  font.lfHeight = static_cast<LONG>(std::lround((font.lfHeight ? font.lfHeight : -12) * scale));
  m_font.Reset(CreateFontIndirectW(&font));
  if (m_font.Get()) SendMessageW(m_calendar, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);

  const std::optional<DateValue::Day> min = DateValue::Parse(request.kind, request.min);
  const std::optional<DateValue::Day> max = DateValue::Parse(request.kind, request.max);
  SYSTEMTIME range[2] = {};
  DWORD which = 0;
  if (min) range[0] = ToSystemTime(*min), which |= GDTR_MIN;
  if (max) {
    DateValue::Day last = *max;
    // A month's or a week's last day may be chosen as the month or the week itself.
    if (request.kind == DateValue::Kind::Month) {
      const int year = max->year + (max->month == 12), month = max->month % 12 + 1;
      last = DateValue::FromSerial(DateValue::Serial({year, month, 1}) - 1);
    }
    if (request.kind == DateValue::Kind::Week) last = DateValue::FromSerial(DateValue::Serial(*max) + 6);
    range[1] = ToSystemTime(last), which |= GDTR_MAX;
  }
  if (which) SendMessageW(m_calendar, MCM_SETRANGE, which, reinterpret_cast<LPARAM>(range));
  std::optional<DateValue::Day> first = DateValue::Parse(request.kind, request.value);
  if (!first) {
    SYSTEMTIME today;
    GetLocalTime(&today);
    first = ToDay(today);
  }
  SYSTEMTIME selected = ToSystemTime(*first);
  SendMessageW(m_calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));

  RECT need = {0, 0, 0, 0};
  SendMessageW(m_calendar, MCM_GETMINREQRECT, 0, reinterpret_cast<LPARAM>(&need));
  const int width = need.right - need.left, height = need.bottom - need.top;
  SetWindowPos(m_calendar, nullptr, kPadding, kPadding, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  const int outerWidth = width + 2 * kPadding, outerHeight = height + 2 * kPadding;
  MONITORINFO monitor = {sizeof(monitor)};
  GetMonitorInfoW(MonitorFromPoint(below, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  POINT at = below;
  if (at.y + outerHeight > work.bottom && above.y - outerHeight >= work.top) at.y = above.y - outerHeight;
  at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - outerWidth));
  SetWindowPos(m_popup, HWND_TOPMOST, at.x, at.y, outerWidth, outerHeight, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  return true;
}

void DateCalendar::Close() { Finish(std::string()); }

bool DateCalendar::Contains(HWND window) const {
  return m_popup && window && (window == m_popup || IsChild(m_popup, window));
}

RECT DateCalendar::Rect() const {
  RECT r = {0, 0, 0, 0};
  if (m_popup) GetWindowRect(m_popup, &r);
  return r;
}

bool DateCalendar::OnKey(WPARAM key) {
  if (!m_popup) return false;
  switch (key) {
    case VK_LEFT: Move(-1, 0); return true;
    case VK_RIGHT: Move(1, 0); return true;
    case VK_UP: Move(-7, 0); return true;
    case VK_DOWN: Move(7, 0); return true;
    case VK_PRIOR: Move(0, -1); return true;
    case VK_NEXT: Move(0, 1); return true;
    case VK_RETURN: {
      SYSTEMTIME st = {};
      if (SendMessageW(m_calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) Choose(st);
      return true;
    }
    case VK_ESCAPE:
    case VK_TAB:
      Close();
      return key == VK_ESCAPE;
    default:
      return false;
  }
}

void DateCalendar::Move(int days, int months) {
  SYSTEMTIME st = {};
  if (!SendMessageW(m_calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&st))) return;
  DateValue::Day d = ToDay(st);
  if (months) {
    int index = d.year * 12 + (d.month - 1) + months;
    d.year = index / 12, d.month = index % 12 + 1;
    const int year = d.year + (d.month == 12), month = d.month % 12 + 1;
    d.day = std::min(d.day, DateValue::FromSerial(DateValue::Serial({year, month, 1}) - 1).day);
  }
  SYSTEMTIME moved = ToSystemTime(DateValue::FromSerial(DateValue::Serial(d) + days));
  SendMessageW(m_calendar, MCM_SETCURSEL, 0, reinterpret_cast<LPARAM>(&moved));
}

void DateCalendar::Choose(const SYSTEMTIME& st) {
  const DateValue::Day day = ToDay(st);
  if (!DateValue::OnStep(m_request.kind, day, DateValue::Parse(m_request.kind, m_request.min), m_request.step)) {
    MessageBeep(MB_OK);
    return;
  }
  Finish(DateValue::Format(m_request.kind, day, m_request.value));
}

void DateCalendar::Finish(const std::string& chosen) {
  if (!m_popup) return;
  const HWND popup = m_popup;
  m_popup = nullptr, m_calendar = nullptr;
  ShowWindow(popup, SW_HIDE);
  SetWindowLongPtrW(popup, GWLP_USERDATA, 0);
  PostMessageW(popup, UM_DESTROY, 0, 0);
  Reply reply = std::move(m_reply);
  m_reply = nullptr;
  if (reply) reply(chosen);
}

LRESULT CALLBACK DateCalendar::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DateCalendar* self = reinterpret_cast<DateCalendar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case UM_DESTROY:
      DestroyWindow(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_ACTIVATE:
      if (self && LOWORD(wParam) == WA_INACTIVE) self->Close();
      break;
    case WM_NOTIFY: {
      const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
      if (self && header && header->code == MCN_SELECT)
        self->Choose(reinterpret_cast<const NMSELCHANGE*>(lParam)->stSelStart);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
