#include "cef/runtime/window/DownloadNotice.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr UINT_PTR kHideTimerId = 1;

int Scaled(int pixels, double scale) { return static_cast<int>(pixels * scale + 0.5); }

std::wstring Size(int64_t bytes) {
  wchar_t text[32];
  if (bytes >= 1024 * 1024)
    swprintf(text, 32, L"%.1f MB", bytes / (1024.0 * 1024.0));
  else
    swprintf(text, 32, L"%lld KB", static_cast<long long>((bytes + 1023) / 1024));
  return text;
}
}  // namespace

DownloadNotice::~DownloadNotice() {
  if (m_hWnd) DestroyWindow(m_hWnd);
  if (m_hFont) DeleteObject(m_hFont);
}

std::wstring DownloadNotice::StatusText(const State& state) {
  switch (state.phase) {
    case Phase::Done: return L"\x5DF2\x5B8C\x6210\xFF0C\x70B9\x51FB\x5728\x6587\x4EF6\x5939\x4E2D\x663E\x793A";  // 已完成，点击在文件夹中显示
    case Phase::Cancelled: return L"\x5DF2\x53D6\x6D88";  // 已取消
    case Phase::Failed: return L"\x4E0B\x8F7D\x5931\x8D25";  // 下载失败
    default: break;
  }
  std::wstring text = L"\x4E0B\x8F7D\x4E2D ";  // 下载中
  if (state.total > 0) {
    const int64_t percent = state.received >= state.total ? 100 : state.received * 100 / state.total;
    text += std::to_wstring(percent) + L"% (" + Size(state.received) + L" / " + Size(state.total) + L")";
  } else {
    text += Size(state.received);
  }
  return text;
}

RECT DownloadNotice::PlaceFor(const RECT& browser, SIZE size, int margin) {
  const LONG width = std::min<LONG>(size.cx, std::max<LONG>(0, browser.right - browser.left - 2 * margin));
  RECT rc;
  rc.right = browser.right - margin;
  rc.left = rc.right - width;
  rc.bottom = browser.bottom - margin;
  rc.top = rc.bottom - size.cy;
  return rc;
}

bool DownloadNotice::MakeWindow(HWND parent) {
  static bool registered = [] {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DownloadNotice::WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_HAND);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) return false;
  if (m_hWnd && GetParent(m_hWnd) != parent) {
    DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
  }
  if (m_hWnd) return true;
  m_hWnd = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent, nullptr,
                           GetModuleHandleW(nullptr), this);
  return m_hWnd != nullptr;
}

void DownloadNotice::Show(HWND browser, double scale, const State& state, Action cancel, Action open) {
  HWND parent = GetParent(browser);
  if (!parent || !MakeWindow(parent)) return;
  if (scale != m_scale || !m_hFont) {
    if (m_hFont) DeleteObject(m_hFont);
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    metrics.lfMessageFont.lfHeight = -Scaled(12, scale);
    m_hFont = CreateFontIndirectW(&metrics.lfMessageFont);
    m_scale = scale;
  }
  m_state = state;
  m_cancel = std::move(cancel);
  m_open = std::move(open);
  const std::wstring text = state.name + L"\n" + StatusText(state);
  SetWindowTextW(m_hWnd, text.c_str());
  RECT rc;
  GetWindowRect(browser, &rc);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
  const RECT at = PlaceFor(rc, {Scaled(kWidth, scale), Scaled(kHeight, scale)}, Scaled(kMargin, scale));
  SetWindowPos(m_hWnd, HWND_TOP, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(m_hWnd, nullptr, TRUE);
  if (state.phase == Phase::Running)
    KillTimer(m_hWnd, kHideTimerId);
  else
    SetTimer(m_hWnd, kHideTimerId, kDoneShowMs, nullptr);
}

void DownloadNotice::Hide() {
  if (!m_hWnd) return;
  KillTimer(m_hWnd, kHideTimerId);
  ShowWindow(m_hWnd, SW_HIDE);
  m_cancel = nullptr;
  m_open = nullptr;
}

LRESULT CALLBACK DownloadNotice::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<DownloadNotice*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || self->m_hWnd != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT DownloadNotice::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      Paint(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONUP:
      OnClick(GET_X_LPARAM(lParam));
      return 0;
    case WM_TIMER:
      if (wParam == kHideTimerId) Hide();
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
      m_hWnd = nullptr;
      return 0;
    default:
      return DefWindowProcW(m_hWnd, message, wParam, lParam);
  }
}

void DownloadNotice::OnClick(int x) {
  RECT rc;
  GetClientRect(m_hWnd, &rc);
  const bool onClose = x >= rc.right - Scaled(kCloseWidth, m_scale);
  // Actions run after the notice is done with itself: one may show another notice.
  Action action;
  if (m_state.phase == Phase::Running) {
    if (!onClose) return;
    action = m_cancel;
  } else {
    if (!onClose) action = m_open;
    Hide();
  }
  if (action) action();
}

void DownloadNotice::Paint(HDC dc) {
  RECT rc;
  GetClientRect(m_hWnd, &rc);
  HBRUSH background = CreateSolidBrush(kBackground);
  FillRect(dc, &rc, background);
  DeleteObject(background);
  HBRUSH border = CreateSolidBrush(kBorder);
  FrameRect(dc, &rc, border);
  DeleteObject(border);
  HGDIOBJ old = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kTextColour);
  const int padding = Scaled(kPadding, m_scale);
  const int close = Scaled(kCloseWidth, m_scale);
  RECT text = {rc.left + padding, rc.top + padding / 2, rc.right - close, (rc.top + rc.bottom) / 2};
  DrawTextW(dc, m_state.name.c_str(), static_cast<int>(m_state.name.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  const std::wstring status = StatusText(m_state);
  text.top = text.bottom;
  text.bottom = rc.bottom - padding / 2;
  DrawTextW(dc, status.c_str(), static_cast<int>(status.size()), &text,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  RECT cross = {rc.right - close, rc.top, rc.right, rc.bottom};
  DrawTextW(dc, L"\x00D7", 1, &cross, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  if (old) SelectObject(dc, old);
}
