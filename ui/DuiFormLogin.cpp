#include "ui/DuiFormLogin.h"

#include <string>

#include "browser/CustomMessages.h"
#include "browser/SimpleHandler.h"
#include "cef/CefBrowserHost.h"
#include "ui/BrowserKeyRelay.h"
#include "diagnostics/DebugOutput.h"
#include "diagnostics/GuardedCall.h"
#include "ui/ControlNames.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/game/DuiFormGame.h"
#include "ui/LoginPageAddress.h"
#include "ui/SlotHandover.h"
#include "ui/UiMessages.h"

CDuiFormLogin::CDuiFormLogin() : CXMLWnd(L"FormLogin.xml") {}

CDuiFormLogin::~CDuiFormLogin() { FreeClosedGames(); }

void CDuiFormLogin::FreeClosedGames() {
  std::vector<CDuiFormGame*> open;
  for (CDuiFormGame* pGame : m_closedGames) {
    if (IsWindow(pGame->GetHWND())) {
      open.push_back(pGame);  // still closing: its own code may yet run
    } else {
      delete pGame;
    }
  }
  m_closedGames.swap(open);
}

// Inside Create, once the skin is built: the pane is made here, after centring, so that
// its first place is taken from the centred window.
std::wstring CDuiFormLogin::SlotBadgeText(int slot) {
  return slot >= 2 ? kSlotBadgePrefix + std::to_wstring(slot) : std::wstring();
}

void CDuiFormLogin::InitWindow() {
  ShowSlotBadge();
  if (m_nAccountSlot > 0) SlotHandover::Mark(m_hWnd, m_nAccountSlot);
  CenterWindow();
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);

  // The pane and the login page are laid out at this window's scale, which the page
  // gets before its browser is asked for.
  if (g_loginHandler) g_loginHandler->SetDeviceScaleFactor(GetScale().Factor());
  m_pLoginBrowser = new CDuiFormLoginBrowser;
  m_pLoginBrowser->SetScale(GetScale());
  m_pLoginBrowser->Create(m_hWnd, CDuiFormLoginBrowser::kWindowText,
                          CDuiFormLoginBrowser::kWindowStyle, CDuiFormLoginBrowser::kWindowExStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  m_pLoginBrowser->FollowParent(rc.left, rc.top);
  m_pLoginBrowser->ShowWindow(true, true);
  SetTimer(m_hWnd, kStackingWatchTimerId, kStackingWatchMs, nullptr);
  SetTimer(m_hWnd, kBrowserArrivalTimerId, kBrowserArrivalPollMs, nullptr);
}

void CDuiFormLogin::ShowSlotBadge() {
  DuiLib::CControlUI* pBadge = m_PaintManager.FindControl(ControlNames::kAccountSlotBadge);
  if (!pBadge) return;
  const std::wstring text = SlotBadgeText(m_nAccountSlot);
  pBadge->SetText(text.c_str());
  pBadge->SetVisible(!text.empty());
}

void CDuiFormLogin::OnDestroy() {
  RunGuarded(L"CDuiFormLogin::OnDestroy", [&] { SlotHandover::Unmark(m_hWnd); });
}

void CDuiFormLogin::OnMoved() {
  RunGuarded(L"CDuiFormLogin::OnMoved", [&] { KeepPaneInPlace(); });
}

void CDuiFormLogin::OnScaleChanged() {
  RunGuarded(L"CDuiFormLogin::OnScaleChanged", [&] {
    if (g_loginHandler) {
      g_loginHandler->SetDeviceScaleFactor(GetScale().Factor());
      if (CefRefPtr<CefBrowser> browser = g_loginHandler->GetFirstBrowser()) browser->GetHost()->NotifyScreenInfoChanged();
    }
    if (m_pLoginBrowser) m_pLoginBrowser->SetScale(GetScale());
    KeepPaneInPlace();
  });
}

void CDuiFormLogin::OnRestacked() {
  RunGuarded(L"CDuiFormLogin::OnRestacked", [&] { KeepPaneAbove(); });
}

void CDuiFormLogin::OnActivated(bool bActive) {
  if (bActive) RunGuarded(L"CDuiFormLogin::OnActivated", [&] { KeepPaneAbove(); });
}

void CDuiFormLogin::OnTimer(UINT_PTR nId) {
  if (nId == kBrowserArrivalTimerId) {
    RunGuarded(L"CDuiFormLogin::OnTimer", [&] {
      if (!CDuiFormLoginBrowser::LoginBrowserWindow()) return;
      KillTimer(m_hWnd, kBrowserArrivalTimerId);
      OnLoginBrowserArrived();
    });
    return;
  }
  if (nId != kStackingWatchTimerId || !IsWindowVisible(m_hWnd)) return;
  RunGuarded(L"CDuiFormLogin::OnTimer", [&] {
    if (!PaneIsAbove()) KeepPaneAbove();
  });
}

bool CDuiFormLogin::OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
  lRes = 0;
  switch (uMsg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The default handling goes on.
      RunGuarded(L"CDuiFormLogin focus", [&] {
        if (uMsg == WM_KILLFOCUS) m_ime.OnFocusLost(m_hWnd, PageTakingKeys());
        TellPageFocus(uMsg == WM_SETFOCUS);
      });
      return false;
    case WM_IME_SETCONTEXT:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR: {
      // The login page composes what the player types here.
      bool bHandled = false;
      RunGuarded(L"CDuiFormLogin input method",
                 [&] { bHandled = m_ime.OnMessage(m_hWnd, PageTakingKeys(), uMsg, wParam, lParam, lRes); });
      return bHandled;
    }
    case UM_IME_CARET:
      RunGuarded(L"CDuiFormLogin UM_IME_CARET", [&] {
        HWND hBrowser = nullptr;
        RECT rcCaret{};
        if (g_loginHandler && g_loginHandler->TakeImeCaret(&hBrowser, &rcCaret)) ForwardedIme::PlaceAt(m_hWnd, hBrowser, rcCaret);
      });
      return true;
    case UM_SHOW_LOGIN:
      RunGuarded(L"CDuiFormLogin UM_SHOW_LOGIN", [&] { ShowLogin(); });
      return true;
    case UM_ENTER_GAME:
      // Sent from the runtime's thread, which waits: nothing here may wait for it.
      RunGuarded(L"CDuiFormLogin UM_ENTER_GAME",
                 [&] { EnterGame(reinterpret_cast<const wchar_t*>(lParam)); });
      return true;
    default:
      if (uMsg != 0 && uMsg == SlotHandover::Message()) {
        RunGuarded(L"CDuiFormLogin bring to front", [&] { BringToFront(); });
        return true;
      }
      return false;
  }
}

LRESULT CDuiFormLogin::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  if (m_pLoginBrowser)
    RunGuarded(L"CDuiFormLogin notice", [&] { m_pLoginBrowser->OnLoginWindowMessage(uMsg, wParam, lParam); });
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  if (BrowserKeyRelay::IsRelayed(uMsg) && m_pLoginBrowser && IsWindowVisible(m_pLoginBrowser->GetHWND()))
    RunGuarded(L"CDuiFormLogin key relay",
               [&] { BrowserKeyRelay::Relay(CDuiFormLoginBrowser::LoginBrowserWindow(), uMsg, wParam, lParam); });
  return lRes;
}

CefRefPtr<CefBrowserHost> CDuiFormLogin::PageTakingKeys() const {
  if (!m_pLoginBrowser || !IsWindowVisible(m_pLoginBrowser->GetHWND()) || !g_loginHandler) return nullptr;
  CefRefPtr<CefBrowser> browser = g_loginHandler->GetFirstBrowser();
  return browser ? browser->GetHost() : nullptr;
}

void CDuiFormLogin::TellPageFocus(bool bFocused) {
  CefRefPtr<CefBrowser> browser = g_loginHandler ? g_loginHandler->GetFirstBrowser() : nullptr;
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  if (host) host->SendFocusEvent(bFocused && IsWindowVisible(m_hWnd));
}

void CDuiFormLogin::OnLoginBrowserArrived() {
  const HWND hFocus = GetFocus();
  if (m_pLoginBrowser && hFocus == m_pLoginBrowser->GetHWND()) {
    m_pLoginBrowser->GiveFocusToPage();
  } else if (hFocus == m_hWnd) {
    TellPageFocus(true);
  }
}

void CDuiFormLogin::OnClick(DuiLib::TNotifyUI& msg) {
  RunGuarded(L"CDuiFormLogin::OnClick", [&] {
    // The modal loop of start-up ends; start-up then shuts the runtime down once.
    if (msg.pSender && msg.pSender->GetName() == ControlNames::kCloseButton) PostQuitMessage(0);
  });
  WindowImplBase::OnClick(msg);
}

// The message's own coordinates are the client area's; the pane keeps to the outer corner.
void CDuiFormLogin::KeepPaneInPlace() {
  if (!m_pLoginBrowser) return;
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);
  m_pLoginBrowser->FollowParent(rc.left, rc.top);
}

// An owned window belongs above its owner, and Windows keeps it there. Wine raises an
// activated owner alone, in its own stacking and the display's, which would bury the
// login page under the login window; so the pane is put straight above it again. Where
// the display's stacking differs from the system's, only a real change of the pane's
// place restacks it there: hence the step below the owner first when the pane belongs
// at the top. On Windows both calls leave the pane where it already is.
void CDuiFormLogin::KeepPaneAbove() {
  if (!m_pLoginBrowser) return;
  const HWND hPane = m_pLoginBrowser->GetHWND();
  if (!IsWindowVisible(hPane)) return;
  constexpr UINT kRestackFlags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // The first window above the owner that shows, other than the pane: hidden ones (the
  // runtime thread's input-method window, just above the owner) hold no place worth
  // keeping, and with one as the anchor the pane was left under the owner.
  HWND hAbove = GetWindow(m_hWnd, GW_HWNDPREV);
  while (hAbove && (hAbove == hPane || !IsWindowVisible(hAbove))) hAbove = GetWindow(hAbove, GW_HWNDPREV);
  // Behind a topmost window the pane would become topmost itself.
  if (!hAbove || (GetWindowLongW(hAbove, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
    SetWindowPos(hPane, m_hWnd, 0, 0, 0, 0, kRestackFlags);
    hAbove = HWND_TOP;
  }
  SetWindowPos(hPane, hAbove, 0, 0, 0, 0, kRestackFlags);
}

bool CDuiFormLogin::PaneIsAbove() const {
  if (!m_pLoginBrowser) return true;
  const HWND hPane = m_pLoginBrowser->GetHWND();
  if (!IsWindowVisible(hPane)) return true;  // nothing to keep above
  for (HWND h = GetWindow(hPane, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT))
    if (h == m_hWnd) return true;
  return false;
}

// The game window is forgotten, not deleted: its window is closing on its own.
void CDuiFormLogin::ShowLogin() {
  PutLoginPageAway(false);
  ShowWindow(true, true);
  if (m_pLoginBrowser) m_pLoginBrowser->ShowWindow(true, true);
  if (m_pGameWnd) m_closedGames.push_back(m_pGameWnd);
  m_pGameWnd = nullptr;
}

void CDuiFormLogin::EnterGame(const wchar_t* pszAddress) {
  ShowWindow(false, true);
  if (m_pLoginBrowser) m_pLoginBrowser->ShowWindow(false, true);
  PutLoginPageAway(true);

  // The sender's text lives only until it returns.
  const std::wstring address = pszAddress ? pszAddress : L"";

  // A game window already open keeps its address: the game browser's own first
  // navigation comes here too. Nor is the login page loaded again then: a login page
  // that frames a game address would announce it again at each load, for ever.
  if (m_pGameWnd) return;

  // The login browser is expected by now (its navigation sent this message); when the
  // runtime has none, there is nothing to send back and the game still opens.
  if (g_loginHandler) {
    if (CefRefPtr<CefBrowser> browser = g_loginHandler->GetFirstBrowser()) {
      if (CefRefPtr<CefFrame> frame = browser->GetMainFrame()) frame->LoadURL(kLoginPageAddress);
    }
  }

  FreeClosedGames();
  m_pGameWnd = new CDuiFormGame;
  m_pGameWnd->SetAccountSlot(m_nAccountSlot);
  m_pGameWnd->CreateWithUrl(address, m_hWnd);
  m_pGameWnd->SetParentWnd(m_hWnd);
  m_pGameWnd->SetUrl(address);
  m_pGameWnd->ShowWindow(true, true);
}

// While the game plays the login page is put away: it gives back the memory it can and
// no spare page is kept (the runtime's); it is brought back before its window shows.
void CDuiFormLogin::PutLoginPageAway(bool away) {
  if (!g_loginHandler) return;
  if (CefRefPtr<CefBrowser> browser = g_loginHandler->GetFirstBrowser()) browser->GetHost()->WasHidden(away);
}

void CDuiFormLogin::BringToFront() {
  DebugOutput::Write(L"CDuiFormLogin: another start of this account; its window comes to the front\n");
  if (m_pGameWnd && IsWindow(m_pGameWnd->GetHWND())) {
    m_pGameWnd->BringToFront();
    return;
  }
  // As its taskbar button restores it: the system's command brings the pane back with it.
  if (IsIconic(m_hWnd)) ::SendMessageW(m_hWnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  SetForegroundWindow(m_hWnd);
  KeepPaneAbove();
}
