#include "cef/runtime/window/PageWindow.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>

#include "cef/CefString.h"
#include "cef/runtime/window/ClientKeyEvent.h"
#include "cef/runtime/window/ClipboardText.h"
#include "cef/runtime/window/ScopedWindowDc.h"
#include "cef/RuntimeTrace.h"
#include "cef/ThreadCheck.h"

namespace {

// A decoding thread has a newer frame for the window.
constexpr UINT UM_FRAME_READY = WM_APP + 1;

constexpr UINT_PTR kVisibilityTimerId = 1;
// A child hears nothing when its parent is hidden or minimised: this often it looks.
// Coming back is seen at once (the window is painted).
constexpr UINT kVisibilityPeriodMs = 50;
constexpr UINT_PTR kCursorTimerId = 2;

constexpr int kMessageLinePoints = 12;
const char kOwnWorldName[] = "varnholt-window";

// The selected text of the focused field, or of the document, inside same-origin frames
// too; never that of a password field.
const char kSelectionScript[] =
    "(function() {"
    " function sel(d) {"
    "  var e = d.activeElement;"
    "  if (e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME')) {"
    "   try { if (e.contentDocument) return sel(e.contentDocument); } catch (x) {}"
    "   return ''; }"
    "  if (e && (e.tagName === 'TEXTAREA' || e.tagName === 'INPUT')) {"
    "   if (e.type === 'password') return '';"
    "   try { if (typeof e.selectionStart === 'number')"
    "    return e.value.substring(e.selectionStart, e.selectionEnd); } catch (x) {} }"
    "  var s = d.getSelection();"
    "  return s ? s.toString() : ''; }"
    " return sel(document);"
    "})()";

int KeyboardModifiers() {
  int modifiers = 0;
  if (GetKeyState(VK_MENU) < 0) modifiers |= InputTranslator::kModifierAlt;
  if (GetKeyState(VK_CONTROL) < 0) modifiers |= InputTranslator::kModifierCtrl;
  if (GetKeyState(VK_LWIN) < 0 || GetKeyState(VK_RWIN) < 0)
    modifiers |= InputTranslator::kModifierMeta;
  if (GetKeyState(VK_SHIFT) < 0) modifiers |= InputTranslator::kModifierShift;
  return modifiers;
}

// What the key types with Shift (and AltGr) as they are, without Ctrl's control codes.
wchar_t CharacterForKey(UINT vk, UINT scanCode) {
  BYTE state[256];
  if (!GetKeyboardState(state)) return 0;
  bool altGr = (state[VK_CONTROL] & 0x80) && (state[VK_MENU] & 0x80);
  if (!altGr) {
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    state[VK_MENU] = state[VK_LMENU] = state[VK_RMENU] = 0;
  }
  wchar_t text[4] = {0};
  // Flag 4: leave the keyboard's dead-key state alone for the WM_CHAR that follows.
  int n = ToUnicode(vk, scanCode, state, text, 4, 4);
  return n == 1 ? text[0] : 0;
}

bool IsMouseButtonMessage(UINT message) {
  return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK);
}

bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
         message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ||
         message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK ||
         message == WM_XBUTTONDOWN || message == WM_XBUTTONDBLCLK;
}

bool AnyButtonHeld(WPARAM wParam) {
  return (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

}  // namespace

std::unique_ptr<BrowserWindow> BrowserWindow::Create(const CefWindowInfo& info,
                                                     PageChannel* channel) {
  return PageWindow::Create(info, channel);
}

PageWindow::PageWindow(PageChannel* channel)
    : m_pChannel(channel),
      m_input({GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK),
               GetSystemMetrics(SM_CYDOUBLECLK)}),
      m_hCursor(LoadCursorW(nullptr, IDC_ARROW)),
      m_world(kOwnWorldName) {
  m_world.SetChannel(channel);
}

bool PageWindow::RegisterWindowClass() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(instance, kClassName, &existing)) return true;
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  // No background brush and no redraw on resize: the frame is painted over, never erased.
  wc.lpfnWndProc = &PageWindow::WindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = kClassName;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

std::unique_ptr<PageWindow> PageWindow::Create(const CefWindowInfo& info, PageChannel* channel) {
  if (!RegisterWindowClass()) return nullptr;
  std::unique_ptr<PageWindow> window(new PageWindow(channel));
  DWORD exStyle = info.ex_style;
  // Clicks would otherwise be announced to a parent on another thread with a blocking send.
  if (info.style & WS_CHILD) exStyle |= WS_EX_NOPARENTNOTIFY;
  HWND hwnd = CreateWindowExW(exStyle, kClassName, info.window_name.c_str(), info.style, info.x,
                              info.y, info.width, info.height, info.parent_window, info.menu,
                              GetModuleHandleW(nullptr), window.get());
  if (!hwnd) return nullptr;

  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof(metrics);
  LOGFONTW font = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
    font = metrics.lfMessageFont;
  else
    lstrcpynW(font.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
  ScopedWindowDc dc(hwnd);
  font.lfHeight = -MulDiv(kMessageLinePoints, GetDeviceCaps(dc.Get(), LOGPIXELSY), 72);
  window->m_messageFont.Reset(CreateFontIndirectW(&font));

  PageWindow* raw = window.get();
  window->m_pDecoder.reset(
      new FrameDecoder([hwnd] { PostMessageW(hwnd, UM_FRAME_READY, 0, 0); }, FrameDecoder::Options()));
  raw->UpdateFrameLimits();
  // A window made hidden says so at the first look.
  SetTimer(hwnd, kVisibilityTimerId, kVisibilityPeriodMs, nullptr);
  RECT client;
  GetClientRect(hwnd, &client);
  // The page's first frame comes after its first navigation, a few hundred milliseconds
  // away; the decoder is ready by then (a window found hidden lets it go again).
  window->m_pDecoder->Prepare(client.right, client.bottom);
  raw->m_reportedSize = {client.right, client.bottom};
  raw->m_bCreated = true;
  return window;
}

PageWindow::~PageWindow() {
  m_life.End();
  m_pDecoder.reset();  // its threads post to the window
  m_pChannel = nullptr;
  if (m_hWnd && IsWindow(m_hWnd)) {
    // From here the window's messages go past this object; only its own thread can
    // destroy it (a window left behind goes with its parent).
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    if (GetWindowThreadProcessId(m_hWnd, nullptr) == GetCurrentThreadId()) DestroyWindow(m_hWnd);
  }
}

void PageWindow::PresentFrame(const std::string& base64Jpeg) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::PresentFrame (its window's thread)");
  if (m_pDecoder && m_hWnd) m_pDecoder->Submit(base64Jpeg);
}

void PageWindow::SetPageScale(double scale) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::SetPageScale (its window's thread)");
  m_pageScale = scale > 0 ? scale : 1.0;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PageWindow::ShowMessageLine(const std::wstring& text) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::ShowMessageLine (its window's thread)");
  m_strMessageLine = text;
  if (m_hWnd) InvalidateRect(m_hWnd, nullptr, FALSE);
}

void PageWindow::Detach() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "PageWindow::Detach (its window's thread)");
  m_pChannel = nullptr;
  m_world.SetChannel(nullptr);
}

FrameDecoder::Stats PageWindow::GetDecodeStats() const {
  return m_pDecoder ? m_pDecoder->GetStats() : FrameDecoder::Stats();
}

LRESULT CALLBACK PageWindow::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PageWindow* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<PageWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->m_hWnd = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    // A fault in one message's handling must not end the thread's message loop.
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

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
    case WM_SHOWWINDOW:
    case WM_WINDOWPOSCHANGED:
      CheckShown();
      break;
    case WM_TIMER:
      if (wParam == kVisibilityTimerId) {
        CheckShown();
      } else if (wParam == kCursorTimerId) {
        KillTimer(m_hWnd, kCursorTimerId);
        if (m_cursorQuery.OnTimer(GetTickCount()))
          AskCursor();
        else if (m_cursorQuery.IsWaiting())  // the timer came a little early
          SetTimer(m_hWnd, kCursorTimerId, PageCursor::kQueryIntervalMs, nullptr);
      }
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (m_pChannel && m_bCreated) m_pChannel->OnViewFocusChanged(message == WM_SETFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && reinterpret_cast<HWND>(wParam) == m_hWnd) {
        SetCursor(m_hCursor);
        return TRUE;
      }
      break;
    case WM_MOUSEMOVE:
      OnMouse(message, wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
      m_bTrackingLeave = false;
      Send(InputTranslator::MouseLeft(KeyboardModifiers()));
      return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      OnWheel(message, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == m_hWnd) ReleaseCapture();
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
      OnKey(message, wParam, lParam);
      return 0;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      OnKey(message, wParam, lParam);
      // Alt+F4 still closes the program's window; other Alt keys belong to the page.
      if (wParam == VK_F4) break;
      return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (auto command = m_input.Char(message, wParam, KeyboardModifiers())) Send(*command);
      // Alt+Space still opens the window menu.
      if (message == WM_SYSCHAR && wParam == L' ') break;
      return 0;
    case WM_IME_COMPOSITION:
      OnImeComposition(lParam);
      break;  // the input method's own window shows the composition
    case WM_IME_CHAR:
      // The result came with WM_IME_COMPOSITION already; only input methods that send
      // characters alone are typed from here.
      if (!m_bImeSendsResults) {
        if (auto command = m_input.Char(WM_CHAR, wParam, 0)) {
          if (auto text = InputTranslator::InsertText(
                  CefString::Utf8ToWide(command->params.value("text", std::string()))))
            Send(*text);
        }
      }
      return 0;
    case WM_DESTROY:
      KillTimer(m_hWnd, kVisibilityTimerId);
      KillTimer(m_hWnd, kCursorTimerId);
      if (m_pChannel && m_bCreated) m_pChannel->OnViewDestroyed();
      return 0;
    default:
      if (IsMouseButtonMessage(message)) {
        OnMouse(message, wParam, lParam);
        // X buttons: TRUE tells the system they were handled.
        return message >= WM_XBUTTONDOWN ? TRUE : 0;
      }
      break;
  }
  return DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void PageWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(m_hWnd, &client);
  ++m_paintStats.paints;
  ScopedGdiObject<HBRUSH> background(CreateSolidBrush(kBackground));
  if (!m_strMessageLine.empty() || !m_pFrame) {
    FillRect(dc, &client, background.Get());
    if (!m_strMessageLine.empty()) {
      HGDIOBJ oldFont = SelectObject(dc, m_messageFont.Get());
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, kMessageLineText);
      DrawTextW(dc, m_strMessageLine.c_str(), static_cast<int>(m_strMessageLine.size()), &client,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(dc, oldFont);
    }
    return;
  }
  const DecodedFrame& frame = *m_pFrame;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = frame.width;
  bmi.bmiHeader.biHeight = -frame.height;  // top row first
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  int paintedWidth = frame.width;
  int paintedHeight = frame.height;
  if (m_pageScale == 1.0) {
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(frame.width), static_cast<DWORD>(frame.height),
                      0, 0, 0, static_cast<UINT>(frame.height), frame.pixels.data(), &bmi,
                      DIB_RGB_COLORS);
  } else {
    paintedWidth = static_cast<int>(frame.width * m_pageScale + 0.5);
    paintedHeight = static_cast<int>(frame.height * m_pageScale + 0.5);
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
    RECT below = {0, paintedHeight, std::min<LONG>(paintedWidth, client.right), client.bottom};
    FillRect(dc, &below, background.Get());
  }
}

void PageWindow::OnFrameReady() {
  if (!m_pDecoder) return;
  std::unique_ptr<DecodedFrame> frame = m_pDecoder->TakeLatest();
  if (!frame || (m_pFrame && frame->sequence <= m_pFrame->sequence)) {
    m_pDecoder->Recycle(std::move(frame));
    return;
  }
  m_pDecoder->Recycle(std::move(m_pFrame));
  m_pFrame = std::move(frame);
  if (!m_strMessageLine.empty() || !IsWindowVisible(m_hWnd)) return;
  {
    ScopedWindowDc dc(m_hWnd);
    if (dc.Get()) Paint(dc.Get());
  }
  ValidateRect(m_hWnd, nullptr);
  ++m_paintStats.framesShown;
  DecodedFrame::Clock::time_point painted = DecodedFrame::Clock::now();
  auto micros = [painted](DecodedFrame::Clock::time_point from) {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(painted - from).count());
  };
  m_paintStats.presentToPaintMicroseconds += micros(m_pFrame->submitted);
  m_paintStats.decodedToPaintMicroseconds += micros(m_pFrame->decoded);
}

void PageWindow::OnSize() {
  RECT client;
  GetClientRect(m_hWnd, &client);
  if (!m_strMessageLine.empty()) InvalidateRect(m_hWnd, nullptr, FALSE);
  SIZE size = {client.right, client.bottom};
  UpdateFrameLimits();
  // An empty window has no page size worth giving; the page keeps its last.
  if (size.cx <= 0 || size.cy <= 0) return;
  if (size.cx == m_reportedSize.cx && size.cy == m_reportedSize.cy) return;
  m_reportedSize = size;
  if (m_pChannel && m_bCreated) m_pChannel->OnViewResized(size.cx, size.cy);
}

void PageWindow::CheckShown() {
  if (!m_hWnd) return;
  // A child gets no message when its parent is shown again or restored; this looks.
  bool onScreen = IsWindowVisible(m_hWnd) && !IsIconic(GetAncestor(m_hWnd, GA_ROOT));
  if (onScreen == m_bOnScreen || !m_bCreated) return;
  m_bOnScreen = onScreen;
  // The engine is told first: its first frame of a stream takes far longer than the
  // rest of this, the old frame decoded again included.
  if (m_pChannel) {
    if (onScreen)
      m_pChannel->OnViewShown();
    else
      m_pChannel->OnViewHidden();
  }
  if (onScreen) {
    if (m_pDecoder) {
      if (std::unique_ptr<DecodedFrame> frame = m_pDecoder->Resume()) m_pFrame = std::move(frame);
    }
    InvalidateRect(m_hWnd, nullptr, FALSE);
  } else if (m_pDecoder) {
    // Away, the window keeps its newest frame only as the engine sent it.
    m_pDecoder->Pause();
    m_pFrame.reset();
  }
  // Tests from outside count the frames that came while the window was away.
  RuntimeTrace::Write((std::string(onScreen ? "view-shown " : "view-hidden ") +
                       std::to_string(reinterpret_cast<uintptr_t>(m_hWnd)) + " frames " +
                       std::to_string(GetDecodeStats().submitted))
                          .c_str());
}

void PageWindow::UpdateFrameLimits() {
  if (!m_pDecoder || !m_hWnd) return;
  RECT client = {};
  GetClientRect(m_hWnd, &client);
  m_pDecoder->SetLimits(std::max<int>(GetSystemMetrics(SM_CXVIRTUALSCREEN), client.right),
                        std::max<int>(GetSystemMetrics(SM_CYVIRTUALSCREEN), client.bottom));
}

void PageWindow::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  if (IsButtonDown(message)) {
    if (GetFocus() != m_hWnd) SetFocus(m_hWnd);
    SetCapture(m_hWnd);
  } else if (message != WM_MOUSEMOVE && !AnyButtonHeld(wParam) && GetCapture() == m_hWnd) {
    ReleaseCapture();
  }
  if (message == WM_MOUSEMOVE && !m_bTrackingLeave) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  int modifiers = InputTranslator::MouseModifiers(wParam, GetKeyState(VK_MENU) < 0);
  if (auto command = m_input.Mouse(message, wParam, x, y, modifiers, GetMessageTime()))
    Send(*command);
  if (message == WM_MOUSEMOVE) {
    if (m_cursorQuery.OnMove(x, y, GetTickCount()))
      AskCursor();
    else
      SetTimer(m_hWnd, kCursorTimerId, PageCursor::kQueryIntervalMs, nullptr);
  }
}

void PageWindow::OnWheel(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  // Ctrl with the wheel zooms the page, as in a browser.
  if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) && m_pChannel &&
      m_pChannel->OnViewZoomWheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA))
    return;
  // The pointer's place when the message was made; Wine gives client rather than screen
  // coordinates in WM_MOUSEHWHEEL's lParam.
  DWORD position = GetMessagePos();
  POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ScreenToClient(m_hWnd, &point);
  UINT amount = 3;
  SystemParametersInfoW(message == WM_MOUSEHWHEEL ? SPI_GETWHEELSCROLLCHARS
                                                  : SPI_GETWHEELSCROLLLINES,
                        0, &amount, 0);
  RECT client;
  GetClientRect(m_hWnd, &client);
  int page = message == WM_MOUSEHWHEEL ? client.right : client.bottom;
  int modifiers = InputTranslator::MouseModifiers(wParam, GetKeyState(VK_MENU) < 0);
  if (auto command =
          InputTranslator::Wheel(message, wParam, point.x, point.y, modifiers, amount, page))
    Send(*command);
}

void PageWindow::OnKey(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT vk = static_cast<UINT>(wParam);
  UINT scanCode = static_cast<UINT>((lParam >> 16) & 0xFF);
  if (scanCode == 0) {
    // Posted keys may come without one; the page's `code` comes from it.
    UINT mapped = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
    lParam |= static_cast<LPARAM>(mapped & 0xFF) << 16;
    if ((mapped & 0xFF00) == 0xE000) lParam |= static_cast<LPARAM>(1) << 24;
    scanCode = mapped & 0xFF;
  }
  int modifiers = KeyboardModifiers();
  // The client's keys (reload, zoom) never reach the page.
  if (m_pChannel && m_pChannel->OnViewPreKey(ClientKeyEvent::From(message, wParam, lParam, modifiers)))
    return;
  auto command = InputTranslator::Key(message, wParam, lParam, modifiers,
                                      CharacterForKey(vk, scanCode));
  if (!command) return;
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  InputTranslator::EditShortcut shortcut =
      down ? InputTranslator::ShortcutFor(vk, modifiers) : InputTranslator::EditShortcut::None;
  if (const char* engineCommand = InputTranslator::EngineCommandFor(shortcut))
    command->params["commands"] = nlohmann::json::array({engineCommand});
  switch (shortcut) {
    case InputTranslator::EditShortcut::Copy:
      CopySelection(nullptr);
      Send(*command);
      break;
    case InputTranslator::EditShortcut::Cut:
      // The text must be read before the key removes it.
      CopySelection(command->params);
      break;
    case InputTranslator::EditShortcut::Paste: {
      Send(*command);
      if (auto text = InputTranslator::InsertText(ClipboardText::Read(m_hWnd))) Send(*text);
      break;
    }
    default:
      Send(*command);
      break;
  }
}

void PageWindow::CopySelection(const nlohmann::json& cutKey) {
  // Commands on one page run in order: with the world at hand the script reads the
  // selection before the key removes it; otherwise the key waits for the answer.
  bool cutNow = !cutKey.is_null() && m_world.IsReady();
  bool cutAfter = !cutKey.is_null() && !cutNow;
  LifeToken::Watch alive = m_life.GetWatch();
  m_world.Evaluate(kSelectionScript, [this, alive, cutAfter, cutKey](bool ok, const nlohmann::json& value) {
    if (!alive) return;
    if (ok && value.is_string()) {
      std::wstring text = CefString::Utf8ToWide(value.get<std::string>());
      if (!text.empty()) ClipboardText::Write(m_hWnd, text);
    }
    if (cutAfter) Send("Input.dispatchKeyEvent", cutKey);
  });
  if (cutNow) Send("Input.dispatchKeyEvent", cutKey);
}

void PageWindow::OnImeComposition(LPARAM lParam) {
  if (!(lParam & GCS_RESULTSTR)) return;
  HIMC context = ImmGetContext(m_hWnd);
  if (!context) return;
  LONG bytes = ImmGetCompositionStringW(context, GCS_RESULTSTR, nullptr, 0);
  std::wstring text;
  if (bytes > 0) {
    text.resize(static_cast<size_t>(bytes) / sizeof(wchar_t));
    ImmGetCompositionStringW(context, GCS_RESULTSTR, &text[0], static_cast<DWORD>(bytes));
  }
  ImmReleaseContext(m_hWnd, context);
  m_bImeSendsResults = true;
  if (auto command = InputTranslator::InsertText(text)) Send(*command);
}

void PageWindow::AskCursor() {
  m_cursorQuery.OnQuerySent(GetTickCount());
  LifeToken::Watch alive = m_life.GetWatch();
  // The page's CSS pixels: the window's divided by the page's zoom.
  m_world.Evaluate(PageCursor::QueryScript(static_cast<int>(m_cursorQuery.X() / m_pageScale),
                                           static_cast<int>(m_cursorQuery.Y() / m_pageScale)),
                   [this, alive](bool ok, const nlohmann::json& value) {
                     if (alive) OnCursorAnswer(ok, value);
                   });
}

void PageWindow::OnCursorAnswer(bool ok, const nlohmann::json& value) {
  if (ok && value.is_string()) {
    LPCWSTR id = PageCursor::SystemCursorFor(value.get<std::string>());
    m_hCursor = id ? LoadCursorW(nullptr, id) : nullptr;
    ApplyCursor();
  }
  if (m_cursorQuery.OnAnswer() && m_hWnd)
    SetTimer(m_hWnd, kCursorTimerId, PageCursor::kQueryIntervalMs, nullptr);
}

void PageWindow::ApplyCursor() {
  if (!m_hWnd) return;
  POINT point;
  if (GetCapture() == m_hWnd || (GetCursorPos(&point) && WindowFromPoint(point) == m_hWnd))
    SetCursor(m_hCursor);
}

void PageWindow::Send(const InputTranslator::Command& command) {
  Send(command.method, command.params);
}

void PageWindow::Send(const std::string& method, const nlohmann::json& params,
                      PageChannel::Reply reply) {
  if (m_pChannel) m_pChannel->SendPageCommand(method, params, std::move(reply));
}
