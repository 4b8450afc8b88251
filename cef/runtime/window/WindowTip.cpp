/*
 * Shows a page's tip text in a tracking tooltip after the pointer has rested for the double-click
 * time. OnPageTip stores the text and starts the timer, OnMove restarts it while no tip is up, and
 * OnTimer checks the pointer before Show places the tooltip. Dismiss suppresses the tip until a
 * different text arrives. The tooltip window is made at the first showing and kept for later ones.
 */
#include "cef/runtime/window/WindowTip.h"

#include <commctrl.h>

#include "cef/CefString.h"

namespace {

constexpr UINT_PTR kToolId = 1;
// Below the pointer, clear of an ordinary cursor's picture.
constexpr int kBelowPointerDip = 20;

typedef BOOL(WINAPI* InitCommonControlsExFunction)(const INITCOMMONCONTROLSEX*);

// Loaded with the first tip rather than with the process: their loading slows the start.
bool LoadCommonControls() {
  // Looked up once per process; a failed lookup is remembered too and not tried again.
  static InitCommonControlsExFunction init = []() -> InitCommonControlsExFunction {
    HMODULE module = LoadLibraryW(L"comctl32.dll");
    return module ? reinterpret_cast<InitCommonControlsExFunction>(
                        reinterpret_cast<void*>(GetProcAddress(module, "InitCommonControlsEx")))
                  : nullptr;
  }();
  INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
  return init && init(&icc);
}

TTTOOLINFOW ToolInfo(HWND owner, wchar_t* text) {
  TTTOOLINFOW info = {};
  info.cbSize = sizeof(info);
  // With these flags the tooltip neither appears nor moves by itself: it follows TTM_TRACKACTIVATE
  // and stands exactly where TTM_TRACKPOSITION puts it.
  info.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  info.hwnd = owner;
  // The tooltip finds its tool by window and id together, so each message has to carry the same
  // pair.
  info.uId = kToolId;
  info.lpszText = text;
  return info;
}

}  // namespace

std::wstring WindowTip::TipText(const std::string& utf8) {
  std::wstring text = CefString::Utf8ToWide(utf8);
  // The limit applies before line breaks are rewritten, so a lone newline, which becomes two
  // characters, can make the result longer than kMaxChars.
  if (text.size() > kMaxChars) text.resize(kMaxChars);
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == L'\r' || c == L'\n') {
      // Skips the second half of a pair, so "a\r\nb\nc" becomes "a\r\nb\r\nc" with no doubled
      // break.
      if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      out += L"\r\n";
    } else if (c == L'\t') {
      out += L' ';
    } else if (c >= 0x20) {
      // Control characters other than tabs and line breaks match no branch and are dropped.
      out += c;
    }
  }
  // Text of nothing but spaces and breaks counts as no tip, which keeps an empty box from
  // appearing.
  if (out.find_first_not_of(L" \r\n") == std::wstring::npos) return std::wstring();
  return out;
}

WindowTip::~WindowTip() {
  // The page's window owns the tooltip and takes it along when destroyed, so the handle may
  // already be dead.
  if (m_hTip && IsWindow(m_hTip)) DestroyWindow(m_hTip);
}

void WindowTip::OnPageTip(const std::string& utf8) {
  std::wstring text = TipText(utf8);
  // A repeated report changes nothing: it neither restarts the delay nor brings back a dismissed
  // tip.
  if (text == m_text) return;
  Hide();
  m_text = text;
  m_bDismissed = false;
  if (!m_text.empty() && m_hWnd) SetTimer(m_hWnd, kTimerId, GetDoubleClickTime(), nullptr);
}

void WindowTip::OnMove(int x, int y) {
  // Windows also sends mouse moves when the pointer has not moved; counting those would keep
  // putting the tip off.
  if (x == m_pointer.x && y == m_pointer.y) return;
  m_pointer = {x, y};
  // The delay counts from where the pointer comes to rest.
  if (!m_bShown && !m_bDismissed && !m_text.empty() && m_hWnd) SetTimer(m_hWnd, kTimerId, GetDoubleClickTime(), nullptr);
}

void WindowTip::Dismiss() {
  Hide();
  m_bDismissed = true;
}

void WindowTip::Hide() {
  // Stopped even when no tip is up, so a pending delay cannot show one after Hide.
  if (m_hWnd) KillTimer(m_hWnd, kTimerId);
  if (!m_bShown) return;
  m_bShown = false;
  if (m_hTip) {
    TTTOOLINFOW info = ToolInfo(m_hWnd, nullptr);
    SendMessageW(m_hTip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info));
  }
}

void WindowTip::OnTimer() {
  // SetTimer repeats until killed, and one tick per rest is wanted.
  if (m_hWnd) KillTimer(m_hWnd, kTimerId);
  if (m_bDismissed || m_text.empty() || !m_hWnd) return;
  POINT point;
  // Only while the pointer is over the page.
  if (!GetCursorPos(&point) || WindowFromPoint(point) != m_hWnd) return;
  Show();
}

bool WindowTip::MakeTooltip() {
  if (m_hTip && IsWindow(m_hTip)) return true;
  LoadCommonControls();  // without the class no tooltip is made
  // TTS_NOPREFIX keeps ampersands in the page's text, and TTS_ALWAYSTIP lets the tip show while
  // the owner is inactive.
  m_hTip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
  if (!m_hTip) return false;
  TTTOOLINFOW info = ToolInfo(m_hWnd, const_cast<wchar_t*>(L""));
  SendMessageW(m_hTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  return true;
}

void WindowTip::Show() {
  if (!MakeTooltip()) return;
  const UINT dpi = GetDpiForWindow(m_hWnd) ? GetDpiForWindow(m_hWnd) : USER_DEFAULT_SCREEN_DPI;
  // Font and wrap width depend only on the scale, so they are rebuilt when the window's DPI
  // differs from the last one used.
  if (dpi != m_fontDpi) {
    // The system's status font, at the window's scale.
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    LOGFONTW font = {};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) font = metrics.lfStatusFont;
    else font.lfHeight = -12;
    HDC screen = GetDC(nullptr);
    const int systemDpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : USER_DEFAULT_SCREEN_DPI;
    if (screen) ReleaseDC(nullptr, screen);
    // The metrics are for the system DPI and are rescaled to the window's: -12 at 96 becomes -18
    // at 144. A height of 0 would mean a default size, so -12 replaces it.
    font.lfHeight = MulDiv(font.lfHeight ? font.lfHeight : -12, static_cast<int>(dpi), systemDpi > 0 ? systemDpi : 96);
    m_font.Reset(CreateFontIndirectW(&font));
    SendMessageW(m_hTip, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.Get()), FALSE);
    // A width to wrap at: with one, line breaks in the text break the lines too.
    SendMessageW(m_hTip, TTM_SETMAXTIPWIDTH, 0, MulDiv(kMaxWidthDip, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI));
    m_fontDpi = dpi;
  }
  TTTOOLINFOW info = ToolInfo(m_hWnd, const_cast<wchar_t*>(m_text.c_str()));
  // Text and position are set before activation, so the tip does not come up with its former text
  // or in its former place.
  SendMessageW(m_hTip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  POINT point;
  GetCursorPos(&point);
  // At 144 DPI the 20 units below the pointer become 30 pixels.
  SendMessageW(m_hTip, TTM_TRACKPOSITION, 0,
               MAKELPARAM(point.x, point.y + MulDiv(kBelowPointerDip, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)));
  SendMessageW(m_hTip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info));
  m_bShown = true;
}
