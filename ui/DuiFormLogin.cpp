#include "ui/DuiFormLogin.h"

#include <string>

#include "browser/CustomMessages.h"
#include "browser/SimpleHandler.h"
#include "ui/ControlNames.h"
#include "ui/DuiFormLoginBrowser.h"
#include "ui/LoginPageAddress.h"
#include "ui/WindowGuard.h"
#include "ui/game/DuiFormGame.h"

DUI_BEGIN_MESSAGE_MAP(CDuiFormLogin)
  DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, OnClick)
DUI_END_MESSAGE_MAP()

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
void CDuiFormLogin::InitWindow() {
  CenterWindow();
  RECT rc{};
  GetWindowRect(m_hWnd, &rc);

  m_pLoginBrowser = new CDuiFormLoginBrowser;
  m_pLoginBrowser->Create(m_hWnd, CDuiFormLoginBrowser::kWindowText,
                          CDuiFormLoginBrowser::kWindowStyle, CDuiFormLoginBrowser::kWindowExStyle,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr);
  m_pLoginBrowser->FollowParent(rc.left, rc.top);
  m_pLoginBrowser->ShowWindow(true, true);
}

LRESULT CDuiFormLogin::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
  const LRESULT lRes = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
  switch (uMsg) {
    case WM_MOVE:
      RunGuarded(L"CDuiFormLogin WM_MOVE", [&] { KeepPaneInPlace(); });
      break;
    case WM_WINDOWPOSCHANGED: {
      const auto* pPos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (pPos && !(pPos->flags & SWP_NOZORDER)) {
        RunGuarded(L"CDuiFormLogin WM_WINDOWPOSCHANGED", [&] { KeepPaneAbove(); });
      }
      break;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        RunGuarded(L"CDuiFormLogin WM_ACTIVATE", [&] { KeepPaneAbove(); });
      }
      break;
    case UM_SHOW_LOGIN:
      RunGuarded(L"CDuiFormLogin UM_SHOW_LOGIN", [&] { ShowLogin(); });
      break;
    case UM_ENTER_GAME:
      // Sent from the runtime's thread, which waits: nothing here may wait for it.
      RunGuarded(L"CDuiFormLogin UM_ENTER_GAME",
                 [&] { EnterGame(reinterpret_cast<const wchar_t*>(lParam)); });
      break;
    default:
      break;
  }
  return lRes;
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

// The game window is forgotten, not deleted: its window is closing on its own.
void CDuiFormLogin::ShowLogin() {
  ShowWindow(true, true);
  if (m_pLoginBrowser) m_pLoginBrowser->ShowWindow(true, true);
  if (m_pGameWnd) m_closedGames.push_back(m_pGameWnd);
  m_pGameWnd = nullptr;
}

void CDuiFormLogin::EnterGame(const wchar_t* pszAddress) {
  ShowWindow(false, true);
  if (m_pLoginBrowser) m_pLoginBrowser->ShowWindow(false, true);

  // The sender's text lives only until it returns.
  const std::wstring address = pszAddress ? pszAddress : L"";

  // The login browser is expected by now (its navigation sent this message); when the
  // runtime has none, there is nothing to send back and the game still opens.
  if (g_loginHandler) {
    if (CefRefPtr<CefBrowser> browser = g_loginHandler->GetFirstBrowser()) {
      if (CefRefPtr<CefFrame> frame = browser->GetMainFrame()) frame->LoadURL(kLoginPageAddress);
    }
  }

  // A game window already open keeps its address: the game browser's own first
  // navigation comes here too.
  if (m_pGameWnd) return;
  FreeClosedGames();
  m_pGameWnd = new CDuiFormGame;
  m_pGameWnd->CreateWithUrl(address, m_hWnd);
  m_pGameWnd->SetParentWnd(m_hWnd);
  m_pGameWnd->SetUrl(address);
  m_pGameWnd->ShowWindow(true, true);
}
