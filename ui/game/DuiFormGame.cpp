#include "ui/game/DuiFormGame.h"

#include <algorithm>
#include <cwchar>
#include <utility>

#include "app/AppResources.h"
#include "browser/CustomMessages.h"
#include "cef/CefBrowser.h"
#include "cef/CefBrowserHost.h"
#include "diagnostics/DebugOutput.h"
#include "ui/BrowserEmbedding.h"
#include "ui/ControlNames.h"
#include "ui/WindowGuard.h"
#include "ui/game/DuiFormFullScreen.h"
#include "ui/game/TrayNotifier.h"

DUI_BEGIN_MESSAGE_MAP(CDuiFormGame)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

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

CDuiFormGame::CDuiFormGame() : CXMLWnd(L"FormGame.xml"), m_handler(new SimpleHandler) {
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
  BrowserEmbedding::CreateChildBrowser(m_hWnd, kInitialBrowserBox, m_handler, m_strUrl);
  ResizeClient(kWidth, kHeight);
  m_pTopBg = m_PaintManager.FindControl(ControlNames::kTopBar);
  RegisterHotkeys();
  CenterAndShow();
  SetTimer(m_hWnd, kBrowserArrivalTimerId, kBrowserArrivalPollMs, nullptr);
}

POINT CDuiFormGame::WindowOrigin(const RECT& rcWork) {
  // Only the right and bottom edges centre it; the left and top only keep it reachable.
  const int x = (rcWork.right - kWidth) / 2;
  const int y = (rcWork.bottom - kHeight) / 2;
  return POINT{std::max<LONG>(x, rcWork.left), std::max<LONG>(y, rcWork.top)};
}

WindowBox CDuiFormGame::BrowserBox(int w, int h) {
  return WindowBox{kBrowserMarginLeft, kTopBandHeight,
                   std::max(0, w - kBrowserMarginLeft - kBrowserMarginRight),
                   std::max(0, h - kTopBandHeight - kBrowserMarginBottom)};
}

RECT CDuiFormGame::TopBarRect(int w, int barHeight) { return RECT{0, 0, w, barHeight}; }

RECT CDuiFormGame::FullScreenNormalPosition(const RECT& rcWork, int cx, int cy) {
  return RECT{-rcWork.left, -rcWork.top, cx - rcWork.left, cy - rcWork.top};
}

void CDuiFormGame::CenterAndShow() {
  RECT rcWork{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  const POINT origin = WindowOrigin(rcWork);
  SetWindowPos(m_hWnd, HWND_TOP, origin.x, origin.y, kWidth, kHeight, SWP_SHOWWINDOW);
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
  if (m_bFullScreen) {
    cx = GetSystemMetrics(SM_CXSCREEN);
    cy = GetSystemMetrics(SM_CYSCREEN);
    SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(kFullScreenStyle));
    SetWindowPos(m_hWnd, HWND_NOTOPMOST, 0, 0, cx, cy, 0);
  } else if (m_pTopBg) {
    // Before the library's first layout the bar has no height yet: the skin's fixed one.
    int barHeight = m_pTopBg->GetHeight();
    if (barHeight <= 0) barHeight = m_pTopBg->GetFixedHeight();
    m_pTopBg->SetPos(TopBarRect(w, barHeight));
    m_pTopBg->Invalidate();
  }

  // Until the runtime has made the browser, it keeps its creation rectangle.
  if (m_handler) {
    if (CefRefPtr<CefBrowser> browser = m_handler->GetFirstBrowser()) {
      CefRefPtr<CefBrowserHost> host = browser->GetHost();
      const HWND hBrowser = host ? host->GetWindowHandle() : nullptr;
      if (hBrowser) {
        if (m_bFullScreen) {
          MoveWindow(hBrowser, 0, 0, cx, cy, TRUE);
        } else {
          const WindowBox box = BrowserBox(w, h);
          MoveWindow(hBrowser, box.x, box.y, box.width, box.height, TRUE);
        }
        UpdateWindow(m_hWnd);
      }
    }
  }

  // Every layout leaves the window shown.
  InvalidateRect(m_hWnd, &rc, TRUE);
  ::ShowWindow(m_hWnd, SW_SHOW);
  UpdateWindow(m_hWnd);
}

LRESULT CDuiFormGame::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  RunGuarded(L"CDuiFormGame::HandleMessage", [&] {
    const bool canLayOut = m_pTopBg && m_handler;
    switch (uMsg) {
      case WM_MOVE:
        if (canLayOut) UpdateLayout();
        break;
      case WM_SIZE:
        if (canLayOut && !m_bFullScreen) UpdateLayout();
        // Lays out again once the change is complete (ignored while full screen).
        ::PostMessageW(m_hWnd, WM_ACTIVATE, 0, 0);
        break;
      case WM_ACTIVATE:
        // Hiding and full screen change activation too; neither may be undone by it.
        if (canLayOut && !m_bHidden && !m_bFullScreen) UpdateLayout();
        break;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && m_bFullScreen) {
          ExitFullScreen();
          m_bFullScreen = false;
        }
        break;
      case WM_TIMER:
        if (wParam == kBrowserArrivalTimerId && m_handler && m_handler->GetFirstBrowser()) {
          KillTimer(m_hWnd, kBrowserArrivalTimerId);
          // A layout shows the window: the boss key's hiding stays until the tray brings it back.
          if (!m_bHidden) UpdateLayout();
        }
        break;
      case WM_HOTKEY:
        if (wParam == static_cast<WPARAM>(kHotkeyExitFullScreen)) {
          if (m_bFullScreen) ExitFullScreen();
        } else if (wParam == static_cast<WPARAM>(kHotkeyBossKey)) {
          ToggleBossKey();
        }
        break;
      case WM_DESTROY:
        KillTimer(m_hWnd, kBrowserArrivalTimerId);
        UnregisterHotkeys();
        // A window closed while hidden leaves no icon behind in the notification area.
        if (m_bHidden && m_bTrayIconAdded) {
          m_nid.uFlags = 0;
          TrayNotifier::Notify(NIM_DELETE, &m_nid);
        }
        // However the window goes, the login window comes back.
        AskForLogin();
        break;
      case UM_TRAY_ICON:
        if (lParam == WM_LBUTTONUP || lParam == WM_LBUTTONDBLCLK) BringBackFromTray();
        break;
      case UM_EXIT_FULLSCREEN:
        ExitFullScreen();
        break;
      default:
        // A restarted taskbar has forgotten the icon: add it again while the game is hidden.
        if (uMsg != 0 && uMsg == TaskbarCreatedMessage() && m_bHidden && !AddTrayIcon()) {
          BringBackFromTray();
        }
        break;
    }
  });
  return lRes;
}

void CDuiFormGame::OnClick(DuiLib::TNotifyUI& msg) {
  RunGuarded(L"CDuiFormGame::OnClick", [&] {
    if (!msg.pSender) return;
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name == ControlNames::kCloseButton) {
      AskForLogin();
    } else if (name == ControlNames::kMaximizeButton || name == ControlNames::kRestoreButton) {
      // The window base maximises and restores; WM_SIZE lays the window out again.
    } else if (name == ControlNames::kBossKeyButton) {
      m_bHidden = true;
      HideToTray();
    } else if (name == ControlNames::kFullScreenButton) {
      EnterFullScreen();
    }
  });
  WindowImplBase::OnClick(msg);
}

LRESULT CDuiFormGame::OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) {
  // Arrives after the command (maximise, restore, minimise, move) has taken effect.
  if (m_pTopBg) ::PostMessageW(m_hWnd, WM_ACTIVATE, 0, 0);
  return WindowImplBase::OnSysCommand(uMsg, wParam, lParam, bHandled);
}

void CDuiFormGame::EnterFullScreen() {
  // A second entry would save the full-screen placement and leave an overlay behind.
  if (m_bFullScreen) return;
  RECT rcWork{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
  m_bFullScreen = true;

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
  m_pFullScreenWnd->Create(m_hWnd, CDuiFormFullScreen::kWindowText, CDuiFormFullScreen::kWindowStyle,
                           CDuiFormFullScreen::kWindowExStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  // Only the position: the overlay keeps the size its skin gives it.
  const POINT first = CDuiFormFullScreen::FirstPosition(GetSystemMetrics(SM_CXSCREEN));
  SetWindowPos(m_pFullScreenWnd->GetHWND(), HWND_TOP, first.x, first.y, CDuiFormFullScreen::kWidth,
               CDuiFormFullScreen::kHeight, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pFullScreenWnd->SetParentWnd(m_hWnd);
  m_pFullScreenWnd->ShowWindow(true, true);
}

void CDuiFormGame::ExitFullScreen() {
  // The overlay's button and Escape may both be on their way: the first one leaves.
  if (!m_bFullScreen) return;
  SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(kWindowStyle));
  m_bFullScreen = false;
  SetWindowPlacement(m_hWnd, &m_wpSaved);
  UpdateLayout();
  if (CDuiFormFullScreen* pOverlay = m_pFullScreenWnd) {
    m_pFullScreenWnd = nullptr;
    // Returns once the overlay's window is gone. It only ever posts to this window, so
    // none of its code is running now and the object can go with its window.
    ::SendMessageW(pOverlay->GetHWND(), WM_CLOSE, 0, 0);
    if (!::IsWindow(pOverlay->GetHWND())) delete pOverlay;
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
  wcsncpy(m_nid.szTip, kTrayTip, sizeof(m_nid.szTip) / sizeof(m_nid.szTip[0]) - 1);
  m_bTrayIconAdded = TrayNotifier::Notify(NIM_ADD, &m_nid) != FALSE;
  return m_bTrayIconAdded;
}

void CDuiFormGame::HideToTray() {
  // With no icon there would be no way back: the game stays on screen.
  if (!AddTrayIcon()) {
    m_bHidden = false;
    DebugOutput::Write(L"CDuiFormGame: the tray icon could not be added; the game stays shown\n");
    return;
  }
  ShowWindow(false, true);
}

void CDuiFormGame::BringBackFromTray() {
  m_bHidden = false;
  ShowWindow(true, true);
  if (m_bTrayIconAdded) {
    m_nid.uFlags = 0;
    TrayNotifier::Notify(NIM_DELETE, &m_nid);  // found by hWnd and uID; result not needed
  }
}

void CDuiFormGame::ToggleBossKey() {
  if (IsWindowVisible(m_hWnd)) {
    // The overlay is a window of its own over the screen: leave the mode before hiding.
    if (m_bFullScreen) ExitFullScreen();
    m_bHidden = true;
    HideToTray();
  } else if (m_bHidden) {
    BringBackFromTray();
  }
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
  for (const auto& key : keys) {
    const bool ok = RegisterHotKey(m_hWnd, key.id, kHotkeyModifiers | MOD_NOREPEAT, key.vk) != FALSE;
    m_bHotkeysRegistered[key.id - 1] = ok;
    // Harmless: the buttons and Escape still work.
    if (!ok) DebugOutput::Write(L"CDuiFormGame: a hotkey is taken by another program\n");
  }
}

void CDuiFormGame::UnregisterHotkeys() {
  for (int id : {kHotkeyExitFullScreen, kHotkeyBossKey}) {
    if (m_bHotkeysRegistered[id - 1]) UnregisterHotKey(m_hWnd, id);
    m_bHotkeysRegistered[id - 1] = false;
  }
}
