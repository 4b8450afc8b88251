/*
 * Turns a window's mouse, wheel and keyboard messages into page commands and hands them to the
 * channel. The handlers add what a message lacks, such as modifiers and scan codes, let
 * InputTranslator build the command, and pass it to Send. Keys go to the channel as client keys
 * first and are then split into clipboard steps. A paste waits for a script's answer, and until
 * then Send queues what follows; the paste itself uses SendNow to get past that queue.
 */
#include "cef/runtime/window/PageInput.h"

#include <windowsx.h>

#include <string>

#include "cef/runtime/window/ClientKeyEvent.h"
#include "cef/runtime/window/ClipboardText.h"

namespace {

int KeyboardModifiers() {
  int modifiers = 0;
  // A negative GetKeyState means the key is down, as of the message being handled rather than this
  // instant.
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
  // AltGr shows up as Ctrl and Alt together. Then both stay set, since they decide which character
  // the key gives; otherwise they are cleared, so that Ctrl+C gives c and not a control code.
  bool altGr = (state[VK_CONTROL] & 0x80) && (state[VK_MENU] & 0x80);
  if (!altGr) {
    state[VK_CONTROL] = state[VK_LCONTROL] = state[VK_RCONTROL] = 0;
    state[VK_MENU] = state[VK_LMENU] = state[VK_RMENU] = 0;
  }
  wchar_t text[4] = {0};
  // Flag 4: leave the keyboard's dead-key state alone for the WM_CHAR that follows.
  int n = ToUnicode(vk, scanCode, state, text, 4, 4);
  // A dead key or a key that types several characters counts as no character.
  return n == 1 ? text[0] : 0;
}

// In a window class with CS_DBLCLKS a double-click message replaces the second button-down, so it
// counts as a press too.
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK ||
         message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK ||
         message == WM_MBUTTONDOWN || message == WM_MBUTTONDBLCLK ||
         message == WM_XBUTTONDOWN || message == WM_XBUTTONDBLCLK;
}

// Ctrl+V's key-down or key-up, for the edit menu's paste.
std::optional<InputTranslator::Command> PasteKey(UINT message) {
  // Built like a real key message: repeat count 1 in the low word, the scan code from bit 16. A
  // key-up also has bits 30 and 31 set, for a key that was down and is being released.
  LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyW('V', MAPVK_VK_TO_VSC)) << 16);
  if (message == WM_KEYUP) lParam |= static_cast<LPARAM>(0xC0000000u);
  return InputTranslator::Key(message, 'V', lParam, InputTranslator::kModifierCtrl, 0);
}

bool AnyButtonHeld(WPARAM wParam) {
  return (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
}

}  // namespace

PageInput::PageInput(IsolatedWorld& world, const LifeToken& windowLife)
    : m_world(world),
      m_windowLife(windowLife),
      m_translator({GetDoubleClickTime(), GetSystemMetrics(SM_CXDOUBLECLK),
                    GetSystemMetrics(SM_CYDOUBLECLK)}) {}

bool PageInput::IsMouseButtonMessage(UINT message) {
  // Two ranges, because WM_MOUSEWHEEL lies between the middle button's messages and the X
  // buttons'.
  return (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONDBLCLK) ||
         (message >= WM_XBUTTONDOWN && message <= WM_XBUTTONDBLCLK);
}

void PageInput::OnMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  int x = GET_X_LPARAM(lParam);
  int y = GET_Y_LPARAM(lParam);
  if (IsButtonDown(message)) {
    if (GetFocus() != m_hWnd) SetFocus(m_hWnd);
    // Capture keeps a drag's moves and its release coming when the pointer leaves the window. It
    // ends with the last button: if the right one is still held when the left goes up, wParam says
    // so and capture stays.
    SetCapture(m_hWnd);
  } else if (message != WM_MOUSEMOVE && !AnyButtonHeld(wParam) && GetCapture() == m_hWnd) {
    ReleaseCapture();
  }
  if (message == WM_MOUSEMOVE && !m_bTrackingLeave) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
    // One request gives one WM_MOUSELEAVE, so OnMouseLeave clears the flag and the next move asks
    // again. A failed request leaves it false and is retried likewise.
    m_bTrackingLeave = TrackMouseEvent(&track) != FALSE;
  }
  // Alt is not among a mouse message's wParam flags and is asked for separately.
  int modifiers = InputTranslator::MouseModifiers(wParam, GetKeyState(VK_MENU) < 0);
  if (auto command = m_translator.Mouse(message, wParam, x, y, modifiers, GetMessageTime()))
    Send(*command);
}

void PageInput::OnMouseLeave() {
  m_bTrackingLeave = false;
  Send(InputTranslator::MouseLeft(KeyboardModifiers()));
}

void PageInput::OnWheel(UINT message, WPARAM wParam) {
  // Ctrl with the wheel zooms the page, as in a browser.
  if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) && m_pChannel &&
      m_pChannel->OnViewZoomWheel(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA))
    return;
  // The pointer's place when the message was made; Wine gives client rather than screen
  // coordinates in WM_MOUSEHWHEEL's lParam.
  DWORD position = GetMessagePos();
  POINT point = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ScreenToClient(m_hWnd, &point);
  // Stays at 3 if the system's setting cannot be read.
  UINT amount = 3;
  SystemParametersInfoW(message == WM_MOUSEHWHEEL ? SPI_GETWHEELSCROLLCHARS
                                                  : SPI_GETWHEELSCROLLLINES,
                        0, &amount, 0);
  RECT client;
  GetClientRect(m_hWnd, &client);
  // The setting can be WHEEL_PAGESCROLL instead of a count, so the size of a page goes along,
  // measured in the wheel's direction.
  int page = message == WM_MOUSEHWHEEL ? client.right : client.bottom;
  int modifiers = InputTranslator::MouseModifiers(wParam, GetKeyState(VK_MENU) < 0);
  if (auto command =
          InputTranslator::Wheel(message, wParam, point.x, point.y, modifiers, amount, page))
    Send(*command);
}

void PageInput::OnKey(UINT message, WPARAM wParam, LPARAM lParam) {
  UINT vk = static_cast<UINT>(wParam);
  UINT scanCode = static_cast<UINT>((lParam >> 16) & 0xFF);
  if (scanCode == 0) {
    // Posted keys may come without one; the page's `code` comes from it.
    UINT mapped = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC_EX);
    lParam |= static_cast<LPARAM>(mapped & 0xFF) << 16;
    // A prefix of 0xE0 marks an extended key, which a key message tells by bit 24: 0xE04D becomes
    // scan code 0x4D with that bit set.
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
  // The steps run in the order given. Whether the world is ready goes in, as the selection is read
  // by a script there.
  for (const ClipboardShortcuts::Step& step :
       ClipboardShortcuts::ForKey(std::move(*command), message, vk, modifiers, m_world.IsReady()))
    Run(step);
}

void PageInput::Run(const ClipboardShortcuts::Step& step) {
  switch (step.kind) {
    case ClipboardShortcuts::Step::Kind::Send:
      Send(*step.command);
      break;
    case ClipboardShortcuts::Step::Kind::CopySelection:
      CopySelection(step.command);
      break;
    case ClipboardShortcuts::Step::Kind::Paste:
      Paste(step.command);
      break;
  }
}

void PageInput::CopySelection(const std::optional<InputTranslator::Command>& then) {
  LifeToken::Watch alive = m_windowLife.GetWatch();
  // The answer comes later, so then is captured as a copy, and alive is tested before this is
  // touched.
  m_world.Evaluate(ClipboardShortcuts::kSelectionScript,
                   [this, alive, then](bool ok, const nlohmann::json& value) {
                     if (!alive) return;
                     std::wstring text = ClipboardShortcuts::SelectionText(ok, value);
                     // An empty selection leaves the clipboard as it was; the command in then is
                     // sent either way.
                     if (!text.empty()) ClipboardText::Write(m_hWnd, text);
                     if (then) Send(*then);
                   });
}

void PageInput::OnChar(UINT message, WPARAM wParam) {
  if (auto command = m_translator.Char(message, wParam, KeyboardModifiers())) Send(*command);
}

void PageInput::RunEditCommand(EditMenu::Item item) {
  // Copy and cut put the selection's text on the clipboard first; the page's own copy or
  // cut (its event, and cut's removal) runs after, in the same order as the world's scripts.
  if (item == EditMenu::Item::Copy || item == EditMenu::Item::Cut) CopySelection(std::nullopt);
  if (item == EditMenu::Item::Paste) {
    Paste(std::nullopt);
    return;
  }
  if (std::optional<std::string> script = EditMenu::ScriptFor(item))
    m_world.Evaluate(*script, [](bool, const nlohmann::json&) {});
}

void PageInput::Paste(const std::optional<InputTranslator::Command>& key) {
  // Read before the script is asked, so a clipboard changed meanwhile does not alter this paste.
  const std::wstring text = ClipboardText::Read(m_hWnd);
  LifeToken::Watch alive = m_windowLife.GetWatch();
  // Raised before the question goes out, so that input arriving from here on lands in m_held.
  ++m_nHolds;
  m_world.EvaluateAsGesture(
      ClipboardShortcuts::EngineClipboardScript(text), [this, alive, key, text](bool ok, const nlohmann::json& value) {
        if (!alive) return;
        if (ok && value == true) {
          // The engine's paste: the page's paste event with the text, then its insertion
          // unless the page prevents it. From the menu the shortcut's key stands in.
          std::vector<InputTranslator::Command> keys;
          if (key) keys.push_back(*key);
          else if (auto down = PasteKey(WM_KEYDOWN)) keys.push_back(*down);
          // The paste command rides on the key-down alone; the key-up added for the menu carries
          // none.
          if (!keys.empty()) keys.front().params["commands"] = nlohmann::json::array({"paste"});
          if (!key)
            if (auto up = PasteKey(WM_KEYUP)) keys.push_back(*up);
          for (const InputTranslator::Command& command : keys) SendNow(command);
        } else {
          // Without the engine's clipboard the key goes as it is and the text is inserted
          // directly.
          if (key) SendNow(*key);
          if (auto typed = InputTranslator::InsertText(text)) SendNow(*typed);
        }
        EndHold();
      });
}

void PageInput::EndHold() {
  // With two pastes waiting, the first answer takes the count from 2 to 1 and sends nothing held;
  // the second reaches 0 and lets the queue go.
  if (m_nHolds > 0 && --m_nHolds > 0) return;
  std::vector<InputTranslator::Command> held;
  // Swapped out first, so the loop does not walk a list that a call made while sending could
  // change.
  held.swap(m_held);
  for (const InputTranslator::Command& command : held) SendNow(command);
}

void PageInput::Send(const InputTranslator::Command& command) {
  if (m_nHolds > 0) {
    m_held.push_back(command);
    return;
  }
  SendNow(command);
}

void PageInput::SendNow(const InputTranslator::Command& command) {
  if (m_pChannel) m_pChannel->SendPageCommand(command.method, command.params);
}
