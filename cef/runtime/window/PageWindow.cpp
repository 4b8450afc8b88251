/*
 * Runs the native window that shows a page: it paints the decoded frames and shares the window's
 * messages out among helpers for input, the input method, cursor, tips and popups. PresentFrame
 * gives a JPEG to the decoder, whose threads post UM_FRAME_READY, and OnFrameReady paints the
 * result. Messages enter through WindowProc, which finds the object in the window's user data, and
 * go on to HandleMessage. The page hears of changes through the channel until Detach or the
 * destructor drops it. Delayed answers check m_life, so they are dropped once the window object is
 * ending.
 */
#include "cef/runtime/window/PageWindow.h"

#include <windowsx.h>
#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "cef/CefString.h"
#include "cef/runtime/window/ClipboardText.h"
#include "cef/runtime/window/ColourDialog.h"
#include "cef/runtime/window/DroppedFiles.h"
#include "cef/runtime/window/JsDialog.h"
#include "cef/MessageFont.h"
#include "cef/runtime/window/ScopedWindowDc.h"
#include "cef/RuntimeTrace.h"

namespace {

// A decoding thread has a newer frame for the window.
constexpr UINT UM_FRAME_READY = WM_APP + 1;

constexpr UINT_PTR kVisibilityTimerId = 1;
// WM_TIMER is sorted by its id alone in HandleMessage, so equal ids would run the wrong branch.
static_assert(kVisibilityTimerId != WindowTip::kTimerId, "the window's timers are told apart");
static_assert(FileDialog::kAnsweredMessage != UM_FRAME_READY && FileDialog::kAnsweredMessage != PageIme::kSettledMessage,
              "the window's own messages are told apart");
static_assert(ColourDialog::kAnsweredMessage != UM_FRAME_READY && ColourDialog::kAnsweredMessage != PageIme::kSettledMessage &&
                  ColourDialog::kAnsweredMessage != FileDialog::kAnsweredMessage,
              "the window's own messages are told apart");
// A child hears nothing when its parent is hidden or minimised: this often it looks.
// Coming back is seen at once (the window is painted).
constexpr UINT kVisibilityPeriodMs = 50;

// In points, not pixels: MakeMessageFont turns it into a height for the window's DPI.
constexpr int kMessageLinePoints = 12;
// The isolated world for the window's own scripts, shared by m_input, m_ime and m_cursor.
const char kOwnWorldName[] = "varnholt-window";

// After the site's name: the question a page's clipboard read asks the player, once per site.
const wchar_t kClipboardReadQuestion[] = L" 想要查看复制到剪贴板的文字";
}  // namespace

std::unique_ptr<BrowserWindow> BrowserWindow::Create(const CefWindowInfo& info,
                                                     PageChannel* channel) {
  return PageWindow::Create(info, channel);
}

// The helpers get m_world and m_life by reference, so these two must outlive them. They also share
// one channel pointer, handed out below; a helper added here needs its line in Detach and in the
// destructor too.
PageWindow::PageWindow(PageChannel* channel)
    : m_pChannel(channel),
      m_world(kOwnWorldName),
      m_input(m_world, m_life),
      m_ime(m_world, m_life, [this](const PageRect& rect) { return CssRectToWindow(rect); }),
      m_editMenu(m_life,
                 [this](EditMenu::Item item) {
                   // Choosing from the menu is the player's own input, as a click is.
                   m_clipboardGate.OnUserInput(static_cast<int64_t>(GetTickCount64()));
                   // A choice made after Detach does nothing.
                   if (m_pChannel) m_input.RunEditCommand(item);
                 }),
      m_cursor(m_world) {
  m_world.SetChannel(channel);
  m_cursor.SetChannel(channel);
  m_input.SetChannel(channel);
  m_ime.SetChannel(channel);
  m_widgets.SetChannel(channel);
}

bool PageWindow::RegisterWindowClass() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, kClassName, &existing)) return true;
  // The style stays zero. Without CS_DBLCLKS the second press of a double click arrives as a plain
  // button-down, and PageInput gives its translator the system's double-click time and distances.
  // No class cursor is set either; WM_SETCURSOR supplies it.
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // No background brush and no redraw on resize: the frame is painted over, never erased.
  wc.lpfnWndProc = &PageWindow::WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  // Another thread may register the class between the look above and this call, which is as good
  // as success.
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::unique_ptr<PageWindow> PageWindow::Create(const CefWindowInfo& info, PageChannel* channel) {
  if (!RegisterWindowClass()) return nullptr;
  std::unique_ptr<PageWindow> window(new PageWindow(channel));
  DWORD exStyle = info.ex_style;
  // Clicks would otherwise be announced to a parent on another thread with a blocking send;
  // TellParentOfPress posts them instead.
  if (info.style & WS_CHILD) exStyle |= WS_EX_NOPARENTNOTIFY;
  // The object goes along as the creation parameter. WindowProc stores it at WM_NCCREATE, so
  // m_hWnd is set and messages are handled before this call returns.
  HWND hwnd = CreateWindowExW(exStyle, kClassName, info.window_name.c_str(), info.style, info.x,
                              info.y, info.width, info.height, info.parent_window, info.menu,
                              GetModuleHandleW(nullptr), window.get());
  if (!hwnd) return nullptr;

  window->MakeMessageFont(MessageFont::DpiOf(hwnd));

  // Files dropped from the shell go to the page.
  DragAcceptFiles(hwnd, TRUE);
  // Started once there is a handle to post to. The callback only posts, which leaves the painting
  // to the window's own thread.
  window->m_frames.Start([hwnd] { PostMessageW(hwnd, UM_FRAME_READY, 0, 0); }, FrameDecoder::Options());
  window->UpdateFrameLimits();
  // A window made hidden says so at the first look.
  SetTimer(hwnd, kVisibilityTimerId, kVisibilityPeriodMs, nullptr);
  RECT client;
  GetClientRect(hwnd, &client);
  // The page's first frame comes after its first navigation, a few hundred milliseconds
  // away; the decoder is ready by then (a window found hidden lets it go again).
  window->m_frames.Prepare(client.right, client.bottom);
  // Noted as already reported, so a later WM_SIZE with this same size is not passed on.
  window->m_reportedSize = {client.right, client.bottom};
  // Set last: until then the channel hears nothing of the sizes, focus changes and showing that
  // creating a window brings about.
  window->m_bCreated = true;
  return window;
}

PageWindow::~PageWindow() {
  // Comes first, so that an answer still on its way finds the life ended and does not reach for
  // this object.
  m_life.End();
  m_frames.Stop();  // its threads post to the window
  m_pChannel = nullptr;
  m_input.SetChannel(nullptr);
  m_ime.SetChannel(nullptr);
  m_cursor.SetChannel(nullptr);
  m_widgets.SetChannel(nullptr);
  if (m_hWnd && IsWindow(m_hWnd)) {
    // From here the window's messages go past this object; only its own thread can
    // destroy it (a window left behind goes with its parent).
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    if (GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId()) DestroyWindow(m_hWnd);
  }
}

void PageWindow::PresentFrame(std::string base64Jpeg) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::PresentFrame (its window's thread)");
  // Decoding happens elsewhere; the picture appears later, by way of UM_FRAME_READY. Without a
  // window the frame is dropped.
  if (m_hWnd) m_frames.Submit(std::move(base64Jpeg));
}

void PageWindow::SetPageScale(double cssScale, double paintScale) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::SetPageScale (its window's thread)");
  // Zero, a negative number and NaN all fail the comparison and become 1.
  m_pageScale = cssScale > 0 ? cssScale : 1.0;
  const double paint = paintScale > 0 ? paintScale : 1.0;
  // A change of cssScale alone repaints nothing, since it affects where things are placed and not
  // how the frame is drawn.
  if (paint == m_paintScale) return;
  m_paintScale = paint;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

double PageWindow::Scale() const {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::Scale (its window's thread)");
  const UINT dpi = m_hWnd ? GetDpiForWindow(m_hWnd) : 0;
  // 144 DPI over the default 96 gives 1.5.
  return dpi > 0 ? static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI : 1.0;
}

void PageWindow::MakeMessageFont(UINT dpi) {
  const LOGFONTW font = MessageFont::AtPoints(dpi, kMessageLinePoints);
  HFONT made = CreateFontIndirectW(&font);
  // If the font cannot be made, the earlier one stays in use.
  if (made) m_messageFont.Reset(made);
}

void PageWindow::ShowMessageLine(const std::wstring& text) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowMessageLine (its window's thread)");
  // While this text is not empty, Paint draws it in place of the frame and OnFrameReady does not
  // paint. Setting it to empty brings the frame back.
  m_strMessageLine = text;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// The window stays up and goes on painting, but nothing more goes to the page. The menu and the
// tip are put away, as they belong to a page that is no longer there.
void PageWindow::Detach() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::Detach (its window's thread)");
  m_pChannel = nullptr;
  m_world.SetChannel(nullptr);
  m_input.SetChannel(nullptr);
  m_ime.SetChannel(nullptr);
  m_cursor.SetChannel(nullptr);
  m_widgets.SetChannel(nullptr);
  m_editMenu.Forget();
  m_tip.Hide();
}

RECT PageWindow::CssRectToWindow(const PageRect& rect) const {
  // The window's scale times the page's zoom.
  return CssRectToWindow(rect, m_pageScale);
}

RECT PageWindow::CssRectToWindow(const PageRect& rect, double scale) {
  // Far past any screen, yet room left for the screen's offset added to it.
  auto clamp = [](double v) {
    const double limit = static_cast<double>(kMaxWindowCoordinate);
    // NaN passes through std::clamp unchanged, and converting it to LONG would be undefined.
    if (std::isnan(v)) return LONG{0};
    return static_cast<LONG>(std::clamp(v, -limit, limit));
  };
  RECT r;
  // Left and top round down, right and bottom round up, so the result covers the whole rectangle.
  // At scale 1.5, x 10.3 with width 5 runs from 15.45 to 22.95 and becomes 15 to 23.
  r.left = clamp(std::floor(rect.x * scale));
  r.top = clamp(std::floor(rect.y * scale));
  r.right = clamp(std::ceil((rect.x + rect.width) * scale));
  r.bottom = clamp(std::ceil((rect.y + rect.height) * scale));
  return r;
}

void PageWindow::ShowEditMenu(const EditMenuTarget& target) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowEditMenu (its window's thread)");
  if (m_hWnd && m_pChannel) m_editMenu.Show(target);
}

void PageWindow::ShowPagePointer(const PagePointer& pointer) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowPagePointer (its window's thread)");
  if (!m_hWnd || !m_pChannel) return;
  m_cursor.OnPageCursor(pointer);
  m_tip.OnPageTip(pointer.tip);
}

void PageWindow::OnPopupWidget(PopupWidget::Kind kind) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::OnPopupWidget (its window's thread)");
  m_widgets.OnReported(kind);
}

void PageWindow::MeasureCaret(CaretReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::MeasureCaret (its window's thread)");
  // No caret can be measured, and the caller is told so at once instead of being left waiting.
  if (!m_hWnd || !m_pChannel) {
    reply(std::nullopt);
    return;
  }
  m_ime.MeasureCaret(std::move(reply));
}

ClipboardWriteGate::Verdict PageWindow::WritePageClipboard(const std::wstring& text, const std::string& html) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::WritePageClipboard (its window's thread)");
  // The larger of the two forms counts, in UTF-8 bytes: 100 Chinese characters of three bytes each
  // weigh 300.
  const size_t bytes = std::max(CefString::WideToUtf8(text).size(), html.size());
  ClipboardWriteGate::Verdict verdict = m_clipboardGate.Decide(static_cast<int64_t>(GetTickCount64()), bytes);
  // The clipboard is touched only on a Write verdict. If there is no window or the write fails,
  // the verdict becomes Unavailable, so a caller does not take it for done.
  if (verdict == ClipboardWriteGate::Verdict::Write && (!m_hWnd || !ClipboardText::Write(m_hWnd, text, html)))
    verdict = ClipboardWriteGate::Verdict::Unavailable;
  return verdict;
}

bool PageWindow::HasUserActivation() const {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::HasUserActivation (its window's thread)");
  return m_clipboardGate.IsActive(static_cast<int64_t>(GetTickCount64()));
}

std::wstring PageWindow::ReadClipboard() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ReadClipboard (its window's thread)");
  return m_hWnd ? ClipboardText::Read(m_hWnd) : std::wstring();
}

void PageWindow::AskClipboardRead(const std::wstring& site, PermissionReply answer) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::AskClipboardRead (its window's thread)");
  if (!m_hWnd) {
    // With nowhere to ask, the answer is no.
    answer(false);
    return;
  }
  LifeToken::Watch alive = m_life.GetWatch();
  ShowJsDialog(m_hWnd, JsDialogType::Confirm, site + kClipboardReadQuestion, std::wstring(), false,
               [alive, answer](const JsDialogAnswer& reply) {
                 if (alive) answer(reply.accepted);
               });
}

void PageWindow::AskSavePath(const std::wstring& path, PathReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::AskSavePath (its window's thread)");
  if (!m_hWnd) {
    // An empty path stands for no choice, here as well as when the dialog comes back with nothing.
    reply(std::wstring());
    return;
  }
  LifeToken::Watch alive = m_life.GetWatch();
  FileDialog::AskSave(m_hWnd, path, [alive, reply](const std::vector<std::wstring>& chosen) {
    if (alive) reply(chosen.empty() ? std::wstring() : chosen.front());
  });
}

void PageWindow::AskOpenFiles(const std::wstring& filter, bool multiple, FilesReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::AskOpenFiles (its window's thread)");
  if (!m_hWnd) {
    reply({});
    return;
  }
  // The watch is copied into the callback, which can run long after this method has returned;
  // after the window's life has ended the reply is not called.
  LifeToken::Watch alive = m_life.GetWatch();
  FileDialog::AskOpen(m_hWnd, filter, multiple, [alive, reply](const std::vector<std::wstring>& chosen) {
    if (alive) reply(chosen);
  });
}

void PageWindow::AskColour(const std::string& first, ColourReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::AskColour (its window's thread)");
  if (!m_hWnd) {
    reply(std::string());
    return;
  }
  // The dialog stands for the engine's own picker, which draws nothing here: one that the
  // page opened itself is closed first.
  m_widgets.OnFocusLost();
  LifeToken::Watch alive = m_life.GetWatch();
  // A colour that cannot be parsed starts the dialog at black. No choice comes back as an empty
  // string.
  ColourDialog::Ask(m_hWnd, ColourDialog::Parse(first).value_or(RGB(0, 0, 0)),
                    [alive, reply](std::optional<COLORREF> chosen) {
                      if (alive) reply(chosen ? ColourDialog::Format(*chosen) : std::string());
                    });
}

void PageWindow::AskDate(const DateCalendar::Request& request, double left, double top, double bottom,
                         ColourReply reply) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::AskDate (its window's thread)");
  if (!m_hWnd) {
    reply(std::string());
    return;
  }
  m_widgets.OnFocusLost();  // the engine's own picker, which the mouse cannot work here
  // The offsets are CSS pixels from the last left press, which is kept in window pixels. With a
  // press at (200, 100), offsets of -20 and 12 and a scale of 1.5 give (170, 118), which is then
  // turned into screen coordinates.
  auto At = [&](double dx, double dy) {
    POINT p = {static_cast<LONG>(std::lround(m_lastPress.x + dx * m_pageScale)),
               static_cast<LONG>(std::lround(m_lastPress.y + dy * m_pageScale))};
    ClientToScreen(m_hWnd, &p);
    return p;
  };
  // Where the top-level window stands now; CheckCalendarPlace closes the calendar once this has
  // changed.
  GetWindowRect(GetAncestor(m_hWnd, GA_ROOT), &m_rootAtCalendar);
  LifeToken::Watch alive = m_life.GetWatch();
  if (!m_calendar.Show(m_hWnd, At(left, bottom), At(left, top), m_pageScale, request,
                       [alive, reply](const std::string& chosen) {
                         if (alive) reply(chosen);
                       })) {
    RuntimeTrace::Write("date-calendar-failed");
    // The calendar did not open, so the caller gets its empty answer from here.
    reply(std::string());
  }
}

void PageWindow::ShowSuggestions(const std::vector<SuggestionList::Item>& items, const SuggestionList::Place& place,
                                 SuggestionList::Reply choose) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowSuggestions (its window's thread)");
  // Without the focus the list would get no keys, as they come through this window. Then nothing
  // is shown and choose is not called.
  if (!m_hWnd || GetFocus() != m_hWnd) return;
  // The place is measured either from the last left press or from the window's own corner.
  const POINT origin = place.fromPress ? m_lastPress : POINT{0, 0};
  auto At = [&](double dx, double dy) {
    POINT p = {static_cast<LONG>(std::lround(origin.x + dx * m_pageScale)),
               static_cast<LONG>(std::lround(origin.y + dy * m_pageScale))};
    ClientToScreen(m_hWnd, &p);
    return p;
  };
  // Noted when the list opens and not when its items are replaced. Otherwise a window moved
  // between two updates would pass for one that stood still.
  if (!m_suggestions.IsOpen()) GetWindowRect(GetAncestor(m_hWnd, GA_ROOT), &m_rootAtCalendar);
  LifeToken::Watch alive = m_life.GetWatch();
  m_suggestions.Show(m_hWnd, At(place.left, place.bottom), At(place.left, place.top),
                     static_cast<int>(std::lround(place.width * m_pageScale)), m_pageScale, items,
                     [alive, choose](const std::wstring& chosen) {
                       if (alive) choose(chosen);
                     });
}

void PageWindow::HideSuggestions() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::HideSuggestions (its window's thread)");
  m_suggestions.Close();
}

void PageWindow::CheckCalendarPlace() {
  if (!m_calendar.IsOpen() && !m_suggestions.IsOpen()) return;
  RECT now = {0, 0, 0, 0};
  GetWindowRect(GetAncestor(m_hWnd, GA_ROOT), &now);
  // The timer brings this check about every 50 ms. Only the top left corner is compared, so
  // dragging the right or bottom edge leaves the popups open.
  if (now.left != m_rootAtCalendar.left || now.top != m_rootAtCalendar.top) {
    m_calendar.Close();
    m_suggestions.Close();
  }
}

void PageWindow::ShowDownload(const DownloadNotice::State& state, const std::wstring& savedPath,
                              std::function<void()> cancel) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowDownload (its window's thread)");
  if (!m_hWnd) return;
  // The folder is shown with the file selected; the file itself is never opened.
  auto open = [savedPath] {
    if (savedPath.empty()) return;
    // The quotes keep a path with spaces in one piece.
    const std::wstring arguments = L"/select,\"" + savedPath + L"\"";
    ShellExecuteW(nullptr, L"open", L"explorer.exe", arguments.c_str(), nullptr, SW_SHOWNORMAL);
  };
  m_downloadNotice.Show(m_hWnd, Scale(), state, std::move(cancel), open);
}

void PageWindow::OnUserInput(UINT message, WPARAM wParam) {
  const bool key = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // Escape does not count as activation, as in browsers. Releases do not either: the test below
  // lets through presses alone.
  if (key && wParam == VK_ESCAPE) return;
  if (key || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
      message == WM_XBUTTONDOWN || message == WM_LBUTTONDBLCLK)
    m_clipboardGate.OnUserInput(static_cast<int64_t>(GetTickCount64()));
}

void PageWindow::SetHandle(HWND hwnd) {
  // The helpers get the handle in the same call, and null at WM_NCDESTROY, so none is left with
  // the handle of a window that is gone.
  m_hWnd = hwnd;
  m_input.SetWindow(hwnd);
  m_ime.SetWindow(hwnd);
  m_editMenu.SetWindow(hwnd);
  m_cursor.SetWindow(hwnd);
  m_tip.SetWindow(hwnd);
  m_widgets.SetWindow(hwnd);
}

LRESULT CALLBACK PageWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PageWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<PageWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->SetHandle(hwnd);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages that come before WM_NCCREATE, or after the link was cut, have no object and take the
  // default handling.
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->SetHandle(nullptr);
    // Uses hwnd, since m_hWnd has just become null.
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // A fault in one message's handling must not end the thread's message loop.
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

// A case that returns has dealt with the message; one that breaks also lets DefWindowProcW have
// it, at the bottom.
LRESULT PageWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // Paint covers every pixel; erasing first would flicker.
    case WM_PAINT: {
      CheckShown();  // first: a window back on screen gets its frame back before it paints
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m_hWnd, &ps);
      if (dc) Paint(dc);
      EndPaint(m_hWnd, &ps);
      return 0;
    }
    case UM_FRAME_READY:
      OnFrameReady();
      return 0;
    case WM_SIZE:
      OnSize();
      return 0;
    case WM_DISPLAYCHANGE:
      UpdateFrameLimits();
      break;
    // The form a child window gets, after its parent has changed. The channel hears of it here
    // because the page's scale follows the window's.
    case WM_DPICHANGED_AFTERPARENT:
      MakeMessageFont(MessageFont::DpiOf(m_hWnd));
      if (m_pChannel && m_bCreated) m_pChannel->OnViewScaleChanged();
      InvalidateRect(m_hWnd, nullptr, FALSE);
      return 0;
    case WM_DPICHANGED:  // a page window of its own, not a child
      // The new DPI is taken from the message itself.
      MakeMessageFont(MessageFont::DpiOfMessage(wParam));
      InvalidateRect(m_hWnd, nullptr, FALSE);
      break;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_messageFont.Get());
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      CheckShown();
      break;
    case WM_TIMER:
      // One timer serves three checks that no message announces dependably: whether the window is
      // on screen, the engine's popup widgets, and whether the window moved under an open calendar
      // or list.
      if (wParam == kVisibilityTimerId) {
        CheckShown();
        m_widgets.OnTimer();
        CheckCalendarPlace();
      } else if (wParam == WindowTip::kTimerId) {
        m_tip.OnTimer();
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (message == WM_KILLFOCUS) m_tip.Hide();
      // The input method goes before the channel, so an open composition is given up before the
      // page's side hears that the focus has gone.
      m_ime.OnFocus(message == WM_SETFOCUS);
      if (message == WM_KILLFOCUS) m_widgets.OnFocusLost();
      // wParam is the window receiving the focus. If it belongs to the calendar, closing would
      // take the calendar away from under the player's click.
      if (message == WM_KILLFOCUS && !m_calendar.Contains(reinterpret_cast<HWND>(wParam))) m_calendar.Close();
      if (message == WM_KILLFOCUS) m_suggestions.Close();
      if (m_pChannel && m_bCreated) m_pChannel->OnViewFocusChanged(message == WM_SETFOCUS);
      return 0;
    case WM_GETDLGCODE:
      // In a dialog, Tab, the arrows, Return and Escape would otherwise serve the dialog's own
      // navigation and not reach the page.
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETCURSOR:
      // Borders and child windows keep their default cursors. Inside the page the helper decides,
      // and a null cursor hides the pointer.
      if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == m_hWnd) {
        SetCursor(m_cursor.Cursor());
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      m_input.OnMouse(message, wParam, lParam);
      m_cursor.OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      m_tip.OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      return 0;
    case WM_MOUSELEAVE:
      m_tip.Hide();
      m_input.OnMouseLeave();
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      m_tip.Dismiss();
      m_input.OnWheel(message, wParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == m_hWnd) ReleaseCapture();
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (message == WM_KEYDOWN) m_tip.Dismiss();
      // An open calendar takes its keys from the page's window, which keeps the focus.
      if (message == WM_KEYDOWN && (m_calendar.OnKey(wParam) || m_suggestions.OnKey(wParam))) {
        // The key belongs to the popup. It is remembered so that its WM_CHAR and its key-up are
        // kept from the page as well, which would otherwise see a release without a press.
        m_calendarKey = wParam;
        return 0;
      }
      if (message == WM_KEYUP && wParam == m_calendarKey) {
        m_calendarKey = 0;
        return 0;
      }
      // Noted before the key is sent, so that activation already holds when the page reacts, for
      // example by writing to the clipboard.
      OnUserInput(message, wParam);
      m_input.OnKey(message, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (message == WM_SYSKEYDOWN) m_tip.Dismiss();
      OnUserInput(message, wParam);
      m_input.OnKey(message, wParam, lParam);
      // Alt+F4 still closes the program's window; other Alt keys belong to the page.
      if (wParam == VK_F4) break;
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      // Return and Escape also produce a WM_CHAR, which arrives although the popup took the
      // key-down. The key-up has not come yet, so m_calendarKey still names the key.
      if (m_calendarKey == VK_RETURN || m_calendarKey == VK_ESCAPE) return 0;
      m_input.OnChar(message, wParam);
      // Alt+Space still opens the window menu.
      if (message == WM_SYSCHAR && wParam == L' ') break;
      return 0;
    case WM_IME_SETCONTEXT:
      // The page shows the composition; the input method still shows its candidates.
      return DefWindowProcW(m_hWnd, message, wParam, PageIme::ContextFlags(lParam));
    case WM_IME_STARTCOMPOSITION:
      // Handled without DefWindowProcW, which would bring up the input method's own composition
      // window.
      m_ime.OnStartComposition();
      return 0;
    case WM_IME_COMPOSITION:
      m_ime.OnComposition(lParam);
      return 0;
    case WM_IME_ENDCOMPOSITION:
      m_ime.OnEndComposition();
      return 0;
    case PageIme::kSettledMessage:
      m_ime.OnSettled();
      return 0;
    case WM_IME_CHAR:
      m_ime.OnChar(wParam);
      return 0;
    case WM_DROPFILES: {
      const HDROP drop = reinterpret_cast<HDROP>(wParam);
      // Read comes before DragFinish, which frees the memory behind the handle; files is still
      // used after that.
      const DroppedFiles files = DroppedFiles::Read(drop);
      DragFinish(drop);
      if (m_pChannel && m_bCreated && !files.paths.empty())
        m_pChannel->OnViewFilesDropped(files.point.x, files.point.y, files.paths);
      return 0;
    }
    case FileDialog::kAnsweredMessage:
      FileDialog::Deliver(lParam);
      return 0;
    case ColourDialog::kAnsweredMessage:
      ColourDialog::Deliver(lParam);
      return 0;
    case WM_DESTROY:
      // The popups and the timer go while m_hWnd is still valid, and the channel is told last. The
      // handle itself is forgotten at WM_NCDESTROY.
      m_calendar.Close();
      m_suggestions.Close();
      m_downloadNotice.Hide();
      KillTimer(m_hWnd, kVisibilityTimerId);
      m_tip.Hide();
      if (m_pChannel && m_bCreated) m_pChannel->OnViewDestroyed();
      return 0;
    default:
      if (PageInput::IsMouseButtonMessage(message)) {
        if (message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP && message != WM_XBUTTONUP)
          m_tip.Dismiss();
        TellParentOfPress(message, wParam, lParam);
        // Kept before the press goes to the page, so a date picker or suggestion list that the
        // page opens in response is placed from this press.
        if (message == WM_LBUTTONDOWN) m_lastPress = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // A press anywhere in the page closes an open calendar, as a click outside it.
        if (message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP && message != WM_XBUTTONUP) {
          m_calendar.Close();
          m_suggestions.Close();
        }
        OnUserInput(message, wParam);
        // Comes after the popups are closed and the activation is noted, so the page gets the
        // press with both already settled.
        m_input.OnMouse(message, wParam, lParam);
        // The edit menu sees the right button after the page's input has been sent.
        if (message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK) m_editMenu.OnRightButtonDown();
        if (message == WM_RBUTTONUP) m_editMenu.OnRightButtonUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // X buttons: TRUE tells the system they were handled.
        return message >= WM_XBUTTONDOWN ? TRUE : 0;
      }
      break;
  }
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void PageWindow::TellParentOfPress(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN && message != WM_MBUTTONDOWN && message != WM_XBUTTONDOWN)
    return;
  // A window of its own has no parent to tell, though GetParent could still return its owner.
  if (!(GetWindowLongPtrW(m_hWnd, GWL_STYLE) & WS_CHILD)) return;
  const HWND parent = GetParent(m_hWnd);
  if (!parent) return;
  POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The parent expects the point in its own client coordinates.
  MapWindowPoints(m_hWnd, parent, &pt, 1);
  // For the X buttons the high word says which one was pressed; for the others it stays 0.
  const WORD button = message == WM_XBUTTONDOWN ? GET_XBUTTON_WPARAM(wParam) : 0;
  PostMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(message, button), MAKELPARAM(pt.x, pt.y));
}

void PageWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  m_frames.CountPaint();
  ScopedGdiObject<HBRUSH> background(CreateSolidBrush(kBackground));
  const DecodedFrame* current = m_frames.Current();
  // With a message, or before the first frame, the background covers the whole client area,
  // because nothing erased it.
  if (!m_strMessageLine.empty() || !current) {
    FillRect(dc, &client, background.Get());
    if (!m_strMessageLine.empty()) {
      HGDIOBJ oldFont = SelectObject(dc, m_messageFont.Get());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kMessageLineText);
      DrawTextW(dc, m_strMessageLine.c_str(), static_cast<int>(m_strMessageLine.size()), &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      // The old font goes back in, as a font must not be deleted while a device context still has
      // it selected.
      SelectObject(dc, oldFont);
    }
    return;
  }
  const DecodedFrame& frame = *current;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = frame.width;
  bmi.bmiHeader.biHeight = -frame.height;  // top row first
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  int paintedWidth = frame.width;
  int paintedHeight = frame.height;
  if (m_paintScale == 1.0) {
    // At scale 1 the pixels are copied one to one, with no resampling to blur them.
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height),
                      0, 0, 0, static_cast<UINT>(frame.height), frame.pixels.data(), &bmi,
                      DIB_RGB_COLORS);
  } else {
    // Rounded to the nearest pixel: 801 at 1.25 is 1001.25 and becomes 1001.
    paintedWidth = static_cast<int>(frame.width * m_paintScale + 0.5);
    paintedHeight = static_cast<int>(frame.height * m_paintScale + 0.5);
    SetStretchBltMode(dc, HALFTONE);
    StretchDIBits(dc, 0, 0, paintedWidth, paintedHeight, 0, 0, frame.width, frame.height,
                  frame.pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  }
  // Whatever the frame does not cover (the window grew before the page did).
  if (client.right > paintedWidth) {
    RECT right = {paintedWidth, 0, client.right, client.bottom};
    FillRect(dc, &right, background.Get());
  }
  if (client.bottom > paintedHeight) {
    // Ends where the strip on the right begins, so the corner is not filled twice. A 900 x 600
    // frame in a 1000 x 700 window leaves 100 x 700 on the right and 900 x 100 below.
    RECT below = {0, paintedHeight, std::min<LONG>(paintedWidth, client.right), client.bottom};
    FillRect(dc, &below, background.Get());
  }
}

void PageWindow::OnFrameReady() {
  // The newest frame is taken even if it is not painted now, so a later WM_PAINT has it. With
  // nothing new there is nothing to do.
  if (!m_frames.TakeNewest()) return;
  if (!m_strMessageLine.empty() || !IsWindowVisible(m_hWnd)) return;
  {
    // Painted at once, since WM_PAINT waits until the message queue has little else. The block
    // gives the device context back before the window is validated.
    ScopedWindowDc dc(m_hWnd);
    if (dc.Get()) Paint(dc.Get());
  }
  // Cancels a pending WM_PAINT, which would draw the same frame again.
  ValidateRect(m_hWnd, nullptr);
  m_frames.CountShown(DecodedFrame::Clock::now());
}

void PageWindow::OnSize() {
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The line is centred, so a new size moves it. The class does not redraw on resize, and the
  // whole area has to be invalidated here.
  if (!m_strMessageLine.empty()) InvalidateRect(m_hWnd, nullptr, FALSE);
  SIZE size = {client.right, client.bottom};
  // Before the early returns, so the decoder's limits follow sizes that are not reported too.
  UpdateFrameLimits();
  // An empty window has no page size worth giving; the page keeps its last.
  if (size.cx <= 0 || size.cy <= 0) return;
  // Repeats are dropped, among them the size that Create has noted.
  if (size.cx == m_reportedSize.cx && size.cy == m_reportedSize.cy) return;
  m_reportedSize = size;
  if (m_pChannel && m_bCreated) m_pChannel->OnViewResized(size.cx, size.cy);
}

void PageWindow::CheckShown() {
  // Painting, showing, moving and the timer all lead here. Update answers None while nothing has
  // changed, so frequent calls cost little and the channel hears of each change once.
  if (!m_hWnd || !m_bCreated) return;
  // A child gets no message when its parent is shown again or restored; this looks. A
  // window not shown need not ask after its root.
  bool visible = IsWindowVisible(m_hWnd) != FALSE;
  // IsWindowVisible takes hidden parents into account but not a minimised top-level window, hence
  // the second question.
  bool rootIconic = visible && IsIconic(GetAncestor(m_hWnd, GA_ROOT));
  VisibilityTracker::Change change = m_visibility.Update(visible, rootIconic);
  if (change == VisibilityTracker::Change::None) return;
  bool onScreen = change == VisibilityTracker::Change::Shown;
  // The engine is told first: its first frame of a stream takes far longer than the
  // rest of this, the old frame decoded again included.
  if (m_pChannel) {
    if (onScreen)
      m_pChannel->OnViewShown();
    else
      m_pChannel->OnViewHidden();
  }
  if (onScreen) {
    // Resume goes before the invalidation, so that the paint it causes finds the frame again.
    m_frames.Resume();
    InvalidateRect(m_hWnd, nullptr, FALSE);
  } else {
    // Away, the window keeps its newest frame only as the engine sent it.
    m_frames.Pause();
  }
  // Tests from outside count the frames that came while the window was away.
  RuntimeTrace::Write((std::string(onScreen ? "view-shown " : "view-hidden ") +
                       std::to_string(reinterpret_cast<uintptr_t>(m_hWnd)) + " frames " +
                       std::to_string(GetDecodeStats().submitted))
                          .c_str());
}

// The largest frame worth decoding: the screen's size, or the window's if larger.
void PageWindow::UpdateFrameLimits() {
  if (!m_hWnd) return;
  RECT client = {};
  GetClientRect(m_hWnd, &client);
  // The virtual screen spans all monitors. The limits are set again at a resize and a display
  // change, since either can alter them.
  m_frames.SetLimits(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN),
                     client.right, client.bottom);
}
