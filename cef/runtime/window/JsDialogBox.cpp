/*
 * Builds a modal dialog from an empty in-memory template, runs it and turns its result into an
 * answer. Run keeps the object on its stack for the whole modal loop, and DialogProc finds it
 * again through the dialog's user data. WM_INITDIALOG fixes the scale, then the font, then the
 * controls, since each step uses the one before. The buttons, a timer watching the owner, or an
 * exception end the loop, and Run then copies the prompt text and the stop choice out of the
 * object.
 */
#include "cef/runtime/window/JsDialogBox.h"

#include <algorithm>

#include "cef/MessageFont.h"
#include "cef/runtime/window/ScopedWindowDc.h"

namespace {

constexpr int kMargin = 16;
constexpr int kGap = 10;
constexpr int kMinTextWidth = 280;
constexpr int kMaxTextWidth = 460;
constexpr int kMaxTextHeight = 400;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 28;
// The sizes above are at 96 dpi; the dialog is laid out at its monitor's.
// The owner may be destroyed while the dialog is up: it then goes too, unanswered.
constexpr UINT_PTR kOwnerTimerId = 1;
constexpr UINT kOwnerCheckMs = 250;

struct Labels {
  const wchar_t* ok;
  const wchar_t* cancel;
  const wchar_t* leave;
  const wchar_t* stay;
  const wchar_t* leaveQuestion;
  const wchar_t* stopDialogs;
};

// The question before leaving is a browser's: leave, or cancel and stay.
const Labels kEnglish = {L"OK", L"Cancel", L"Leave", L"Cancel",
                         L"Leave site? Changes you made may not be saved.",
                         L"Prevent this page from showing more dialogs"};
const Labels kChinese = {L"\x786E\x5B9A", L"\x53D6\x6D88", L"\x79BB\x5F00", L"\x53D6\x6D88",
                         L"\x79BB\x5F00\x6B64\x7F51\x7AD9\xFF1F"
                         L"\x7CFB\x7EDF\x53EF\x80FD\x4E0D\x4F1A\x4FDD\x5B58\x60A8\x6240\x505A"
                         L"\x7684\x66F4\x6539\x3002",
                         L"\x7981\x6B62\x6B64\x9875\x518D\x663E\x793A\x5BF9\x8BDD\x6846"};

const Labels& UserLabels() {
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE ? kChinese : kEnglish;
}

// The dialog itself; its controls are made in WM_INITDIALOG.
struct alignas(4) EmptyDialogTemplate {
  DLGTEMPLATE dialog;
  // The system reads three variable-length arrays straight after DLGTEMPLATE. A single zero word
  // in each means no menu, the standard dialog class and an empty title.
  WORD menu;
  WORD windowClass;
  WORD title;
};

// A multi-line edit control breaks lines at CR LF, so a bare LF gets a CR in front and an existing
// pair stays as it is: "a\nb\r\nc" becomes "a\r\nb\r\nc".
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) out += L'\r';
    out += text[i];
  }
  return out;
}

}  // namespace

JsDialogBox::JsDialogBox(HWND owner, JsDialogType type, const std::wstring& message,
                         const std::wstring& defaultPrompt, bool offerStop)
    : m_hOwner(owner),
      m_type(type),
      m_strMessage(message),
      m_strPrompt(defaultPrompt),
      m_bOfferStop(offerStop) {}

JsDialogBox::~JsDialogBox() {
  if (m_hFont) DeleteObject(m_hFont);
}

JsDialogBox::Answer JsDialogBox::Run(HWND owner, JsDialogType type, const std::wstring& message,
                                     const std::wstring& defaultPrompt, bool offerStop,
                                     std::wstring& promptText, bool& stopFurther) {
  JsDialogBox box(owner, type, message, defaultPrompt, offerStop);
  EmptyDialogTemplate tmpl = {};
  tmpl.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  tmpl.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;
  INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &tmpl.dialog, owner,
                                           &JsDialogBox::DialogProc,
                                           reinterpret_cast<LPARAM>(&box));
  // Unless a prompt was accepted this is still the default text; RunDialog clears it when the
  // answer is not Accepted.
  promptText = box.m_strPrompt;
  stopFurther = box.m_bStopFurther;
  if (result == IDOK) return Answer::Accepted;
  if (result == IDCANCEL) return Answer::Declined;
  // Here the result is 0, from the owner timer or a caught exception, or a failure value because
  // the dialog could not be created.
  return Answer::Gone;
}

INT_PTR CALLBACK JsDialogBox::DialogProc(HWND dialog, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
  JsDialogBox* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<JsDialogBox*>(lParam);
    self->m_hDialog = dialog;
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
  } else {
    self = reinterpret_cast<JsDialogBox*>(GetWindowLongPtrW(dialog, DWLP_USER));
  }
  // Messages sent before WM_INITDIALOG find no object stored yet and get the default handling.
  if (!self) return FALSE;
  // An exception must not travel through the system's frames that called this procedure, so it
  // ends the dialog with 0, which Run reports as Gone.
  try {
    return self->HandleMessage(message, wParam, lParam);
  } catch (...) {
    EndDialog(dialog, 0);
    return TRUE;
  }
}

INT_PTR JsDialogBox::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      m_dpi = MessageFont::DpiOf(m_hDialog);
      MakeFont();
      BuildControls();
      if (m_hOwner) SetTimer(m_hDialog, kOwnerTimerId, kOwnerCheckMs, nullptr);
      return FALSE;  // focus was set by BuildControls
    case WM_DPICHANGED:
      OnDpiChanged(MessageFont::DpiOfMessage(wParam), *reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kOwnerTimerId && !IsWindow(m_hOwner)) EndDialog(m_hDialog, 0);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (m_type == JsDialogType::Prompt) {
            HWND edit = GetDlgItem(m_hDialog, kPromptId);
            int length = GetWindowTextLengthW(edit);
            // One extra place holds the terminator that GetWindowTextW writes. The resize to the
            // returned count drops it again: for "abc" the buffer is 4 long and the string ends up
            // 3 long.
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            text.resize(static_cast<size_t>(GetWindowTextW(edit, &text[0], length + 1)));
            m_strPrompt = text;
          }
          // The choice is read before EndDialog, while the check box still exists.
          ReadStopChoice();
          EndDialog(m_hDialog, IDOK);
          return TRUE;
        case IDCANCEL:  // Cancel, Escape and the close box
          ReadStopChoice();
          // An alert has nothing to decline, so closing it or pressing Escape counts as accepted.
          EndDialog(m_hDialog, m_type == JsDialogType::Alert ? IDOK : IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void JsDialogBox::MakeFont() {
  const LOGFONTW font = MessageFont::At(m_dpi);
  HFONT made = CreateFontIndirectW(&font);
  // On failure the font in use stays, so the controls never hold a deleted one.
  if (!made) return;
  if (m_hFont) DeleteObject(m_hFont);
  m_hFont = made;
}

int JsDialogBox::Scaled(int length) const { return MessageFont::Scale(length, m_dpi); }

// Moved to a monitor at another scale: the same layout at the new scale, in the place the
// system gives (the controls keep what the player typed or ticked).
void JsDialogBox::OnDpiChanged(UINT dpi, const RECT& suggested) {
  if (dpi == m_dpi) return;
  const UINT was = m_dpi;
  m_dpi = dpi;
  HFONT old = m_hFont;
  // Hidden from MakeFont, which would otherwise delete the old font while the controls are still
  // using it.
  m_hFont = nullptr;
  MakeFont();
  for (HWND child = GetWindow(m_hDialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rc = {};
    GetWindowRect(child, &rc);
    // GetWindowRect gives screen coordinates, but MoveWindow takes a child's position in its
    // parent's client area. The count of 2 converts the rectangle as two corner points.
    MapWindowPoints(HWND_DESKTOP, m_hDialog, reinterpret_cast<POINT*>(&rc), 2);
    // The edges are scaled, and the size follows from them. Going from 96 to 144 dpi, a control
    // from 16 to 104 moves to 24 to 156, so its width grows from 88 to 132.
    const int left = MulDiv(rc.left, static_cast<int>(dpi), static_cast<int>(was));
    const int top = MulDiv(rc.top, static_cast<int>(dpi), static_cast<int>(was));
    const int right = MulDiv(rc.right, static_cast<int>(dpi), static_cast<int>(was));
    const int bottom = MulDiv(rc.bottom, static_cast<int>(dpi), static_cast<int>(was));
    if (m_hFont) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    MoveWindow(child, left, top, right - left, bottom - top, TRUE);
  }
  // By now each child has been given the new font, so the old one can go. If no new font could be
  // made, the old one is taken back and remains owned by this object.
  if (m_hFont) {
    if (old) DeleteObject(old);
  } else {
    m_hFont = old;
  }
  SetWindowPos(m_hDialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Whichever way the dialog is answered, a ticked box stops the page's later dialogs.
void JsDialogBox::ReadStopChoice() {
  // The check box exists only when the stop choice was offered; without it the answer is false.
  HWND box = GetDlgItem(m_hDialog, kStopId);
  m_bStopFurther = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// rect holds edges in the dialog's client area, already scaled. For a child window the menu
// argument carries the control's identifier, which GetDlgItem and WM_COMMAND use.
HWND JsDialogBox::AddControl(const wchar_t* windowClass, const std::wstring& text, DWORD style,
                             DWORD exStyle, int id, const RECT& rect) {
  HWND control = CreateWindowExW(exStyle, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style,
                                 rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, m_hDialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), nullptr);
  if (control && m_hFont) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
  return control;
}

// Measures the text first, since its width sets the width of the whole dialog, then places the
// controls from top to bottom with y as the next free position. The final y gives the client
// height, from which the window is sized and placed.
void JsDialogBox::BuildControls() {
  const Labels& labels = UserLabels();
  std::wstring text = m_strMessage;
  // As browsers do, the question before leaving is the client's own words, never the page's.
  if (m_type == JsDialogType::BeforeUnload) text = labels.leaveQuestion;
  text = WithCrLf(text);

  // The message's size in the dialog's font, wrapped at kMaxTextWidth.
  RECT measured = {0, 0, Scaled(kMaxTextWidth), 0};
  RECT stopLabel = {0, 0, 0, 0};
  // Used only if the font's metrics cannot be read.
  int lineHeight = Scaled(16);
  {
    ScopedWindowDc dc(m_hDialog);
    // Measuring needs the same font the controls will get, or the text would wrap differently in
    // the edit control.
    HGDIOBJ old = SelectObject(dc.Get(), m_hFont ? m_hFont : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics;
    if (GetTextMetricsW(dc.Get(), &metrics)) lineHeight = metrics.tmHeight;
    // DT_CALCRECT only computes the size and draws nothing. An empty message is measured as one
    // space, and DT_NOPREFIX keeps an ampersand as a plain character.
    DrawTextW(dc.Get(), text.empty() ? L" " : text.c_str(), -1, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
    if (m_bOfferStop) DrawTextW(dc.Get(), labels.stopDialogs, -1, &stopLabel, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc.Get(), old);
  }
  // The 4 extra pixels are slack around the measured text. At 96 dpi a text 300 wide gives 304,
  // and one 100 wide is raised to the minimum of 280.
  int textWidth = std::clamp<int>(measured.right + 4, Scaled(kMinTextWidth), Scaled(kMaxTextWidth) + 4);
  // The check box's label on one line, beside its box.
  textWidth = std::max<int>(textWidth, stopLabel.right + GetSystemMetrics(SM_CXMENUCHECK) + Scaled(12));
  int textHeight = std::min<int>(std::max<int>(measured.bottom, lineHeight), Scaled(kMaxTextHeight));
  bool scrolls = measured.bottom > Scaled(kMaxTextHeight);
  // The scroll bar takes its room from the edit control, so the control is widened to keep the
  // wrapping width that was measured.
  if (scrolls) textWidth += GetSystemMetrics(SM_CXVSCROLL);

  int y = Scaled(kMargin);
  // A read-only edit, so that long text scrolls and can be selected and copied.
  AddControl(L"EDIT", text, ES_MULTILINE | ES_READONLY | (scrolls ? WS_VSCROLL : 0), 0,
             kMessageId, {Scaled(kMargin), y, Scaled(kMargin) + textWidth, y + textHeight});
  y += textHeight + Scaled(kGap);
  HWND focus = nullptr;
  if (m_type == JsDialogType::Prompt) {
    int editHeight = lineHeight + Scaled(10);
    focus = AddControl(L"EDIT", m_strPrompt, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                       kPromptId, {Scaled(kMargin), y, Scaled(kMargin) + textWidth, y + editHeight});
    // The whole default text is selected, so that typing replaces it.
    SendMessageW(focus, EM_SETSEL, 0, -1);
    y += editHeight + Scaled(kGap);
  }
  if (m_bOfferStop) {
    int boxHeight = lineHeight + Scaled(6);
    AddControl(L"BUTTON", labels.stopDialogs, BS_AUTOCHECKBOX | WS_TABSTOP, 0, kStopId,
               {Scaled(kMargin), y, Scaled(kMargin) + textWidth, y + boxHeight});
    y += boxHeight + Scaled(kGap);
  }
  y += Scaled(kGap);
  bool twoButtons = m_type != JsDialogType::Alert;
  const wchar_t* okLabel = m_type == JsDialogType::BeforeUnload ? labels.leave : labels.ok;
  const wchar_t* cancelLabel = m_type == JsDialogType::BeforeUnload ? labels.stay : labels.cancel;
  // Buttons are placed from the right edge leftwards. At 96 dpi with a text width of 280, that
  // edge is 296: Cancel spans 208 to 296 and OK spans 110 to 198. An alert has only OK, at the
  // right edge.
  int right = Scaled(kMargin) + textWidth;
  if (twoButtons) {
    AddControl(L"BUTTON", cancelLabel, BS_PUSHBUTTON | WS_TABSTOP, 0, IDCANCEL,
               {right - Scaled(kButtonWidth), y, right, y + Scaled(kButtonHeight)});
    right -= Scaled(kButtonWidth) + Scaled(kGap);
  }
  HWND ok = AddControl(L"BUTTON", okLabel, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, IDOK,
                       {right - Scaled(kButtonWidth), y, right, y + Scaled(kButtonHeight)});
  // The prompt field takes the focus when there is one, otherwise the OK button.
  if (!focus) focus = ok;
  y += Scaled(kButtonHeight) + Scaled(kMargin);

  // The owner's caption names the program the page is in.
  wchar_t caption[256] = L"";
  // This reads the caption without sending the owner a message, so a busy owner thread cannot hold
  // up the dialog.
  if (m_hOwner) InternalGetWindowText(m_hOwner, caption, 256);
  SetWindowTextW(m_hDialog, caption);

  // The rectangle starts as the wanted client area and is grown by the caption and borders that
  // the dialog's styles call for.
  RECT frame = {0, 0, Scaled(kMargin) + textWidth + Scaled(kMargin), y};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(m_hDialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(m_hDialog, GWL_EXSTYLE)));
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(m_hOwner ? m_hOwner : m_hDialog, MONITOR_DEFAULTTONEAREST),
                  &monitor);
  RECT area = monitor.rcWork;
  // The dialog is centred on a visible owner, or on the monitor's work area when there is none.
  // For an owner from 100 to 900 and a width of 320, x is 100 + (800 - 320) / 2 = 340.
  RECT over = area;
  if (m_hOwner && IsWindowVisible(m_hOwner)) GetWindowRect(m_hOwner, &over);
  int x = over.left + ((over.right - over.left) - width) / 2;
  int top = over.top + ((over.bottom - over.top) - height) / 2;
  // The maximum is applied last, so a dialog larger than the work area keeps its left and top
  // edges, and with them its caption, on the screen.
  x = std::max<int>(area.left, std::min<int>(x, area.right - width));
  top = std::max<int>(area.top, std::min<int>(top, area.bottom - height));
  SetWindowPos(m_hDialog, nullptr, x, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  SetFocus(focus);
}
