#include "ui/game/DuiFormGame.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/GuardedCall.h"
#include "ui/AppResources.h"
#include "browser/CustomMessages.h"
#include "ui/BrowserEmbedding.h"
#include "ui/BrowserKeyRelay.h"
#include "ui/ControlNames.h"
#include "ui/game/BossKeyPeers.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/TrayNotifier.h"
#include "ui/UiMessages.h"

static_assert(CDuiFormGame::kWindowStyle == 0x96CF0000, "the game window's style");
static_assert(CDuiFormGame::kFullScreenStyle == 0x86000000, "the full-screen style");

namespace {

constexpr UINT kTrayIconFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
static_assert(kTrayIconFlags == 7, "the tray icon's record carries a message, an icon and a tip");

// The shell announces a restarted taskbar to every top-level window with this message.
UINT TaskbarCreatedMessage() {
  static const UINT uMsg = RegisterWindowMessageW(L"TaskbarCreated");
  return uMsg;
}

}  // namespace

CDuiFormGame::CDuiFormGame()
    : CXMLWnd(L"FormGame.xml"),
      m_handler(new SimpleHandler),
      m_popupNotice([this](const std::wstring& url) {
        if (m_handler) m_handler->OpenRefusedPopup(url);
      }) {
  m_nid.cbSize = sizeof(NOTIFYICONDATAW);
}

// The skin's controls belong to the paint manager; only the client's reference is ours.
CDuiFormGame::~CDuiFormGame() {
  // An overlay still set went with this window (its owner).
  delete m_pFullScreenWnd;
  m_handler = nullptr;
}

void CDuiFormGame::CreateWithUrl(std::wstring url, HWND hOwner) {
  // InitWindow runs inside Create and requests the browser on this address.
  m_strUrl = std::move(url);
  Create(hOwner, kWindowText, kWindowStyle, kWindowExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
         CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
}

void CDuiFormGame::SetUrl(std::wstring url) { m_strUrl = std::move(url); }

void CDuiFormGame::InitWindow() {
  m_handler->SetFullscreenWindow(true);
  // The page is drawn at the window's scale from its first frame.
  m_handler->SetDeviceScaleFactor(GetScale().Factor());
  BrowserEmbedding::CreateChildBrowser(m_hWnd, ScaledBox(kInitialBrowserBox, GetScale()), m_handler, m_strUrl);
  ResizeClient(GetScale().Scale(kWidth), GetScale().Scale(kHeight));
  m_pTopBg = m_PaintManager.FindControl(ControlNames::kTopBar);
  BossKeyPeers::Join(m_hWnd);
  RegisterHotkeys();
  CenterAndShow();
  SetTimer(m_hWnd, kBrowserArrivalTimerId, kBrowserArrivalPollMs, nullptr);
}

POINT CDuiFormGame::WindowOrigin(const RECT& rcWork, const DuiLib::CDisplayScale& scale) {
  // Only the right and bottom edges centre it; the left and top only keep it reachable.
  const int x = (rcWork.right - scale.Scale(kWidth)) / 2;
  const int y = (rcWork.bottom - scale.Scale(kHeight)) / 2;
  return POINT{std::max<LONG>(x, rcWork.left), std::max<LONG>(y, rcWork.top)};
}

WindowBox CDuiFormGame::BrowserBox(int w, int h, const DuiLib::CDisplayScale& scale) {
  // The runtime gives the page the box's pixels divided by the scale, rounded: pixels made
  // of whole CSS pixels come back to exactly those (margins split the rest).
  const int cssWidth = std::max(0, scale.Unscale(w) - kBrowserMarginLeft - kBrowserMarginRight);
  const int cssHeight = std::max(0, scale.Unscale(h) - kTopBandHeight - kBrowserMarginBottom);
  return WindowBox{scale.Scale(kBrowserMarginLeft), scale.Scale(kTopBandHeight), scale.Scale(cssWidth),
                   scale.Scale(cssHeight)};
}

RECT CDuiFormGame::TopBarRect(int w, int barHeight) { return RECT{0, 0, w, barHeight}; }

std::wstring CDuiFormGame::TrayTipFor(int slot) {
  return slot >= 2 ? std::wstring(kTrayTip) + L" " + std::to_wstring(slot) : std::wstring(kTrayTip);
}

RECT CDuiFormGame::FullScreenNormalPosition(const RECT& rcWork, int cx, int cy) {
  return RECT{-rcWork.left, -rcWork.top, cx - rcWork.left, cy - rcWork.top};
}

void CDuiFormGame::CenterAndShow() {
  RECT rcWork{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  const POINT origin = WindowOrigin(rcWork, GetScale());
  SetWindowPos(m_hWnd, HWND_TOP, origin.x, origin.y, GetScale().Scale(kWidth), GetScale().Scale(kHeight),
               SWP_SHOWWINDOW);
  ShowWindow(m_hWnd != nullptr, true);
  UpdateWindow(m_hWnd);
  UpdateLayout();
}

void CDuiFormGame::UpdateLayout() {
  RECT rc{};
  GetClientRect(m_hWnd, &rc);
  const int w = rc.right - rc.left;
  const int h = rc.bottom - rc.top;
  int cx = 0;
  int cy = 0;
  const bool bFullScreen = IsFullScreen();
  if (bFullScreen) {
    cx = GetSystemMetrics(SM_CXSCREEN);
    cy = GetSystemMetrics(SM_CYSCREEN);
    const LONG visible = GetWindowLongW(m_hWnd, GWL_STYLE) & WS_VISIBLE;
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(kFullScreenStyle) | visible);
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, cx, cy, 0);
  } else if (m_pTopBg) {
    // Before the library's first layout the bar has no height yet: the skin's fixed one.
    int barHeight = m_pTopBg->GetHeight();
    if (barHeight <= 0) barHeight = GetScale().Scale(m_pTopBg->GetFixedHeight());
    m_pTopBg->SetPos(TopBarRect(w, barHeight));
    m_pTopBg->Invalidate();
  }

  // Until the runtime has made the browser, it keeps its creation rectangle.
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) {
    if (const HWND hBrowser = host->GetWindowHandle()) {
      if (bFullScreen) {
        MoveWindow(hBrowser, 0, 0, cx, cy, TRUE);
      } else {
        const WindowBox box = BrowserBox(w, h, GetScale());
        MoveWindow(hBrowser, box.x, box.y, box.width, box.height, TRUE);
      }
    }
  }
  InvalidateRect(m_hWnd, &rc, TRUE);
  UpdateWindow(m_hWnd);
}

CefRefPtr<CefBrowserHost> CDuiFormGame::BrowserHost() const {
  if (!m_handler) return nullptr;
  CefRefPtr<CefBrowser> browser = m_handler->GetFirstBrowser();
  return browser ? browser->GetHost() : nullptr;
}

void CDuiFormGame::OnMoved() {
  RunGuarded(L"CDuiFormGame::OnMoved", [&] {
    if (m_pTopBg && m_handler) UpdateLayout();
  });
}

void CDuiFormGame::OnSized(UINT nType) {
  RunGuarded(L"CDuiFormGame::OnSized", [&] {
    // The system maximises, minimises and restores, however it is asked (buttons, caption,
    // keys, the taskbar); the mode table says what each means here.
    if (nType == SIZE_MAXIMIZED) Trigger(GameTrigger::MaximiseButton);
    if (nType == SIZE_MINIMIZED) Trigger(GameTrigger::MinimiseButton);
    if (nType == SIZE_RESTORED && !IsZoomed(m_hWnd)) Trigger(GameTrigger::RestoreButton);
    if (m_pTopBg && m_handler && !IsFullScreen() && nType != SIZE_MINIMIZED) UpdateLayout();
  });
}

void CDuiFormGame::OnActivated(bool) {
  RunGuarded(L"CDuiFormGame::OnActivated", [&] {
    if (m_pTopBg && m_handler && !IsHiddenToTray() && !IsFullScreen() && !IsIconic(m_hWnd)) UpdateLayout();
  });
}

void CDuiFormGame::OnKeyDown(UINT vk) {
  RunGuarded(L"CDuiFormGame::OnKeyDown", [&] {
    if (vk == VK_ESCAPE) Trigger(GameTrigger::Escape);
  });
}

void CDuiFormGame::OnTimer(UINT_PTR nId) {
  RunGuarded(L"CDuiFormGame::OnTimer", [&] {
    if (nId == kHiddenWatchTimerId && IsHiddenToTray()) m_ownedHidden.HideAll(m_hWnd);
    if (nId == kHotkeyRetryTimerId) RegisterHotkeys();
    if (nId == kBrowserArrivalTimerId && m_handler && m_handler->GetFirstBrowser()) {
      KillTimer(m_hWnd, kBrowserArrivalTimerId);
      UpdateLayout();
      // Keys pressed since the window opened went to the window: from now on the page has them.
      if (GetFocus() == m_hWnd) GiveFocusToPage();
    }
    if (nId == kEscapeHoldTimerId) {
      KillTimer(m_hWnd, kEscapeHoldTimerId);
      // Still held (its release may have gone to another window meanwhile).
      if (IsFullScreen() && GetAsyncKeyState(VK_ESCAPE) < 0) Trigger(GameTrigger::Escape);
    }
  });
}

void CDuiFormGame::OnScaleChanged() {
  RunGuarded(L"CDuiFormGame::OnScaleChanged", [&] {
    m_handler->SetDeviceScaleFactor(GetScale().Factor());
    if (CefRefPtr<CefBrowserHost> host = BrowserHost()) host->NotifyScreenInfoChanged();
    UpdateLayout();
  });
}

void CDuiFormGame::OnDestroy() {
  RunGuarded(L"CDuiFormGame::OnDestroy", [&] {
    KillTimer(m_hWnd, kBrowserArrivalTimerId);
    KillTimer(m_hWnd, kHiddenWatchTimerId);
    KillTimer(m_hWnd, kEscapeHoldTimerId);
    m_popupNotice.Hide();
    BossKeyPeers::Leave(m_hWnd);
    UnregisterHotkeys();
    // A window closed while hidden leaves no icon behind in the notification area.
    if (IsHiddenToTray()) DeleteTrayIcon();
    m_state = GameModes::Next(m_state, GameTrigger::Close);
    RemovePropW(m_hWnd, kEscapeIsTheWindowsProp);
    // However the window goes, the login window comes back.
    AskForLogin();
  });
}

bool CDuiFormGame::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  lRes = 0;
  bool bHandled = true;
  RunGuarded(L"CDuiFormGame::OnMessage", [&] {
    switch (uMsg) {
      // Only one window holds the hotkeys; the other clients' follow it.
      case WM_HOTKEY:
        if (wParam == static_cast<WPARAM>(kHotkeyExitFullScreen)) {
          TriggerForAll(GameTrigger::ExitFullScreen);
        } else if (wParam == static_cast<WPARAM>(kHotkeyBossKey)) {
          TriggerForAll(GameTrigger::BossKeyHotkey);
        }
        break;
      case UM_TRAY_ICON:
        if (lParam == WM_LBUTTONUP || lParam == WM_LBUTTONDBLCLK) TriggerForAll(GameTrigger::TrayClick);
        break;
      case UM_EXIT_FULLSCREEN:
        Trigger(GameTrigger::ExitFullScreen);
        break;
      case UM_PAGE_ESCAPE:
        OnPageEscape(wParam != 0);
        break;
      case UM_PAGE_FULLSCREEN:
        OnPageFullScreen(wParam != 0);
        break;
      case WM_CLOSE:
        // Every close (the button, Alt+F4, the taskbar's) asks the page first; its
        // browser's runtime closes the window again once the page lets go.
        if (CefRefPtr<CefBrowserHost> host = BrowserHost()) {
          host->CloseBrowser(false);
        } else {
          bHandled = false;
        }
        break;
      case UM_POPUP_REFUSED:
        ShowRefusedPopup();
        break;
      case WM_SETFOCUS:
        // Activated (first shown, restored, Alt+Tab, a caption click, the tray): the
        // window's own default handling goes on; the keys go on to the page.
        GiveFocusToPage();
        bHandled = false;
        break;
      default:
        // A restarted taskbar has forgotten the icon: add it again while the game is hidden,
        // or bring the game back when it refuses.
        if (uMsg != 0 && uMsg == TaskbarCreatedMessage()) {
          if (IsHiddenToTray() && !AddTrayIcon()) Trigger(GameTrigger::TrayClick);
        } else if (uMsg != 0 && uMsg == BossKeyPeers::Message()) {
          // Told by another client's game window: followed here, told to no one.
          if (const auto trigger = BossKeyRelay::TriggerFor(BossKeyPeers::CommandOf(wParam))) Trigger(*trigger);
        } else {
          bHandled = false;
        }
        break;
    }
  });
  return bHandled;
}

LRESULT CDuiFormGame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  RunGuarded(L"CDuiFormGame notice", [&] { m_popupNotice.OnOwnerMessage(uMsg, wParam, lParam); });
  // An Escape typed into this window itself that ends the page's full screen goes no
  // further, as the page's own would not: down, characters and up.
  const bool escape = (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP || uMsg == WM_CHAR) && wParam == VK_ESCAPE;
  if (escape && uMsg == WM_KEYDOWN && (lParam & (1 << 30)) == 0) m_bEscapeKept = GameModes::EscapeIsTheWindows(m_state);
  const bool kept = escape && m_bEscapeKept;
  if (escape && uMsg == WM_KEYUP) m_bEscapeKept = false;
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  if (BrowserKeyRelay::IsRelayed(uMsg) && !kept) {
    RunGuarded(L"CDuiFormGame key relay", [&] {
      if (CefRefPtr<CefBrowserHost> host = BrowserHost()) BrowserKeyRelay::Relay(host->GetWindowHandle(), uMsg, wParam, lParam);
    });
  }
  return lRes;
}

void CDuiFormGame::GiveFocusToPage() {
  if (IsHiddenToTray()) return;
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) host->SetFocus(true);
}

void CDuiFormGame::OnPageEscape(bool bDown) {
  // The page's own full screen ends at Escape's key-down, as in a browser.
  if (bDown && IsFullScreen() && m_state.byPage) {
    KillTimer(m_hWnd, kEscapeHoldTimerId);
    Trigger(GameTrigger::PageEscape);
    return;
  }
  if (bDown && IsFullScreen()) {
    SetTimer(m_hWnd, kEscapeHoldTimerId, kEscapeHoldMs, nullptr);
  } else {
    KillTimer(m_hWnd, kEscapeHoldTimerId);
  }
}

void CDuiFormGame::OnPageFullScreen(bool bEntered) {
  CefRefPtr<CefBrowserHost> host = BrowserHost();
  if (!bEntered) {
    Trigger(GameTrigger::PageLeftFullScreen);
    return;
  }
  Trigger(GameTrigger::PageFullScreen);
  if (!host) return;
  // Full screen already (the player's), or entered now: the browser has the screen's size.
  // Hidden behind the boss key, the page's request is refused.
  if (IsFullScreen()) {
    host->NotifyFullscreenModeEntered();
  } else {
    host->ExitFullscreen(false);
  }
}

void CDuiFormGame::ShowRefusedPopup() {
  const std::wstring url = m_handler ? m_handler->TakeRefusedPopup() : std::wstring();
  if (url.empty() || IsHiddenToTray()) return;
  RECT area{};
  GetClientRect(m_hWnd, &area);
  // The browser's area: below the top band, or the whole screen while full screen lasts.
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) {
    if (const HWND hBrowser = host->GetWindowHandle()) {
      GetWindowRect(hBrowser, &area);
      MapWindowPoints(HWND_DESKTOP, m_hWnd, reinterpret_cast<POINT*>(&area), 2);
    }
  }
  m_popupNotice.Show(m_hWnd, area, url);
}

void CDuiFormGame::OnClick(DuiLib::TNotifyUI& msg) {
  RunGuarded(L"CDuiFormGame::OnClick", [&] {
    if (!msg.pSender) return;
    const DuiLib::CDuiString name = msg.pSender->GetName();
    // "closebtn": the window base closes the window (WM_CLOSE), once the page lets it.
    if (name == ControlNames::kBossKeyButton) {
      TriggerForAll(GameTrigger::BossKeyButton);
    } else if (name == ControlNames::kFullScreenButton) {
      Trigger(GameTrigger::FullScreenButton);
    }
    // "maxbtn" and "restorebtn": the window base asks the system, whose WM_SIZE follows.
  });
  WindowImplBase::OnClick(msg);
}

void CDuiFormGame::TriggerForAll(GameTrigger trigger) {
  const BossKeyCommand command = BossKeyRelay::ForOthers(trigger, m_state.mode);
  Trigger(trigger);
  BossKeyPeers::Tell(command, m_hWnd);
}

void CDuiFormGame::BringToFront() {
  if (IsHiddenToTray()) TriggerForAll(GameTrigger::TrayClick);
  // As its taskbar button restores it: the system's command brings its owned windows back too.
  if (IsIconic(m_hWnd)) ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow(m_hWnd);
}

void CDuiFormGame::Trigger(GameTrigger trigger) {
  const GameModeState next = GameModes::Next(m_state, trigger);
  if (next == m_state) return;
  const GameModeState from = m_state;
  // The mode changes first: the Win32 calls below bring messages that read it.
  m_state = next;
  if (!Apply(from, next)) m_state = from;
  PublishEscape();
}

void CDuiFormGame::PublishEscape() {
  if (GameModes::EscapeIsTheWindows(m_state))
    SetPropW(m_hWnd, kEscapeIsTheWindowsProp, reinterpret_cast<HANDLE>(1));
  else
    RemovePropW(m_hWnd, kEscapeIsTheWindowsProp);
}

bool CDuiFormGame::Apply(const GameModeState& from, const GameModeState& to) {
  if (to.mode == GameMode::Hidden) return HideEverything();
  if (from.mode == GameMode::Hidden) {
    ShowEverything();
    return true;
  }
  if (to.mode == GameMode::FullScreen) {
    ApplyFullScreen();
  } else if (from.mode == GameMode::FullScreen) {
    ApplyWindowed();
  }
  // Normal and maximised: the system has already made the change.
  return true;
}

void CDuiFormGame::ApplyFullScreen() {
  RECT rcWork{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);

  // A maximised window is saved as maximised and comes back so.
  m_wpSaved = WINDOWPLACEMENT{};
  m_wpSaved.length = sizeof(WINDOWPLACEMENT);
  GetWindowPlacement(m_hWnd, &m_wpSaved);

  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(WINDOWPLACEMENT);
  wp.flags = 0;
  wp.showCmd = SW_SHOWNORMAL;
  wp.rcNormalPosition = FullScreenNormalPosition(rcWork, cx, cy);
  SetWindowPlacement(m_hWnd, &wp);
  SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, cx, cy, 0);
  UpdateLayout();

  m_pFullScreenWnd = new CDuiFormFullScreen;
  // Made hidden, so that its creation does not activate it (which would take the keys
  // from the game's page); it is shown without activation once in place.
  m_pFullScreenWnd->Create(m_hWnd, CDuiFormFullScreen::kWindowText, CDuiFormFullScreen::kWindowStyle & ~WS_VISIBLE,
                           CDuiFormFullScreen::kWindowExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  // Only the position: the overlay keeps the size its skin gives it (at its own scale).
  const POINT first = CDuiFormFullScreen::FirstPosition(GetSystemMetrics(SM_CXSCREEN), m_pFullScreenWnd->GetScale());
  SetWindowPos(m_pFullScreenWnd->GetHWND(), HWND_TOP, first.x, first.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pFullScreenWnd->SetParentWnd(m_hWnd);
  // Over the game, shown without the focus, which stays with the game's page.
  SetWindowPos(m_pFullScreenWnd->GetHWND(), HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CDuiFormGame::ApplyWindowed() {
  SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(kWindowStyle));
  SetWindowPlacement(m_hWnd, &m_wpSaved);
  UpdateLayout();
  // The page's own full screen ends with the window's (nothing, if the page holds none).
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) host->ExitFullscreen(true);
  if (CDuiFormFullScreen* pOverlay = m_pFullScreenWnd) {
    m_pFullScreenWnd = nullptr;
    // Returns once the overlay's window is gone. It only ever posts to this window, so
    // none of its code is running now and the object can go with its window.
    ::SendMessageW(pOverlay->GetHWND(), WM_CLOSE, 0, 0);
    if (!::IsWindow(pOverlay->GetHWND())) delete pOverlay;
  }
}

bool CDuiFormGame::HideEverything() {
  // With no icon there would be no way back: the game stays on screen.
  if (!AddTrayIcon()) {
    DebugOutput::Write(L"CDuiFormGame: the tray icon could not be added; the game stays shown\n");
    return false;
  }
  // The page goes on running; only its sound stops, and comes back as it was. First,
  // since the sound has the longest way to go (the page, then the audio output).
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) {
    m_bMutedBeforeHiding = host->IsAudioMuted();
    host->SetAudioMuted(true);
  }
  // The window library takes its tooltip away with the window.
  ShowWindow(false, true);
  // Owned windows stay on the screen when their owner is hidden: the overlay, a page's dialog.
  m_ownedHidden.HideAll(m_hWnd);
  SetTimer(m_hWnd, kHiddenWatchTimerId, kHiddenWatchMs, nullptr);
  return true;
}

void CDuiFormGame::ShowEverything() {
  KillTimer(m_hWnd, kHiddenWatchTimerId);
  ShowWindow(true, true);
  m_ownedHidden.ShowAll();
  DeleteTrayIcon();
  if (CefRefPtr<CefBrowserHost> host = BrowserHost()) {
    host->SetAudioMuted(m_bMutedBeforeHiding);
    host->SetFocus(true);
  }
}

bool CDuiFormGame::AddTrayIcon() {
  // Without icon 106 in the module the record goes with a null icon.
  const HICON hIcon =
      LoadIconW(DuiLib::CPaintManagerUI::GetInstance(), MAKEINTRESOURCEW(IDI_APP_ICON));
  m_nid.hWnd = m_hWnd;
  m_nid.uID = kTrayIconId;
  m_nid.hIcon = hIcon;
  m_nid.uFlags = kTrayIconFlags;
  m_nid.uCallbackMessage = UM_TRAY_ICON;
  wcsncpy(m_nid.szTip, TrayTipFor(m_nAccountSlot).c_str(), sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1);
  m_bTrayIconAdded = TrayNotifier::Notify(NIM_ADD, &m_nid) != FALSE;
  return m_bTrayIconAdded;
}

void CDuiFormGame::DeleteTrayIcon() {
  if (!m_bTrayIconAdded) return;
  m_nid.uFlags = 0;
  TrayNotifier::Notify(NIM_DELETE, &m_nid);  // found by hWnd and uID; result not needed
  // Gone either way: an icon the shell had already lost is not there to delete.
  m_bTrayIconAdded = false;
}

void CDuiFormGame::AskForLogin() {
  if (m_bLoginAsked) return;
  m_bLoginAsked = true;
  // A null handle would post to the thread's own queue instead.
  if (m_hParentWnd) ::PostMessageW(m_hParentWnd, UM_SHOW_LOGIN, 0, 0);
}

void CDuiFormGame::RegisterHotkeys() {
  const struct {
    int id;
    UINT vk;
  } keys[] = {{kHotkeyExitFullScreen, kHotkeyExitFullScreenKey}, {kHotkeyBossKey, kHotkeyBossKeyKey}};
  bool bMissing = false;
  for (const auto& key : keys) {
    bool& bHeld = m_bHotkeysRegistered[key.id - 1];
    if (!bHeld) bHeld = RegisterHotKey(m_hWnd, key.id, kHotkeyModifiers | MOD_NOREPEAT, key.vk) != FALSE;
    bMissing = bMissing || !bHeld;
  }
  if (bMissing && !m_bHotkeyRetrying) {
    m_bHotkeyRetrying = true;
    SetTimer(m_hWnd, kHotkeyRetryTimerId, kHotkeyRetryMs, nullptr);
    // Harmless: the buttons and Escape still work, and another client's holder tells this one.
    DebugOutput::Write(
        L"CDuiFormGame: a hotkey is held elsewhere (another client or program); asked for each second\n");
  } else if (!bMissing && m_bHotkeyRetrying) {
    m_bHotkeyRetrying = false;
    KillTimer(m_hWnd, kHotkeyRetryTimerId);
    DebugOutput::Write(L"CDuiFormGame: the hotkeys are this window's now\n");
  }
}

void CDuiFormGame::UnregisterHotkeys() {
  KillTimer(m_hWnd, kHotkeyRetryTimerId);
  m_bHotkeyRetrying = false;
  for (int id : {kHotkeyExitFullScreen, kHotkeyBossKey}) {
    if (m_bHotkeysRegistered[id - 1]) UnregisterHotKey(m_hWnd, id);
    m_bHotkeysRegistered[id - 1] = false;
  }
}
