#pragma once
// The login window: the program's first window and the hub of the login flow. It
// carries the login browser pane, hands over to the game window when a page reaches a
// game address (UM_ENTER_GAME) and comes back when the game window goes (UM_SHOW_LOGIN).
// Everything here runs on the windows' thread.

#include <windows.h>

#include <string>
#include <vector>

#include "cef/CefBrowserHost.h"
#include "duilib/UIlib.h"
#include "ui/ForwardedIme.h"
#include "ui/XMLWnd.h"

class CDuiFormLoginBrowser;
class CDuiFormGame;

class CDuiFormLogin : public CXMLWnd {
 public:
  // Wine may restack the login window over its pane without a word to either (seen
  // when another program's windows go as it starts): a timer looks, while it shows.
  static constexpr UINT_PTR kStackingWatchTimerId = 0x4C53;
  static constexpr UINT kStackingWatchMs = 250;
  // The login browser arrives after the window is made: until it does, a short timer
  // waits for it, so that keys typed at once reach the login page.
  static constexpr UINT_PTR kBrowserArrivalTimerId = 0x4C54;
  static constexpr UINT kBrowserArrivalPollMs = 20;

  // Before the account slot's number, in the caption band from slot 2 up.
  static constexpr const wchar_t* kSlotBadgePrefix = L"账号 ";

  CDuiFormLogin();
  // Deletes neither the pane nor the game window: their windows go with this one.
  ~CDuiFormLogin() override;

  // The account slot this client runs on, before the window is made (0: none, the engine
  // on a temporary profile). From slot 2 up the caption band shows its number; another
  // start of the same slot finds this window by it (SlotHandover).
  void SetAccountSlot(int slot) { m_nAccountSlot = slot; }
  int GetAccountSlot() const { return m_nAccountSlot; }
  // The badge's text for a slot: empty for slot 1 (or none), "账号 N" from 2 up.
  static std::wstring SlotBadgeText(int slot);

  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

  // The pane, built in InitWindow and kept for the whole run.
  CDuiFormLoginBrowser* GetLoginBrowser() const { return m_pLoginBrowser; }
  // The game window while the game is on, else null.
  CDuiFormGame* GetGameWindow() const { return m_pGameWnd; }

 protected:
  void OnMoved() override;
  // The pane and the login page follow this window to its new scale.
  void OnScaleChanged() override;
  void OnRestacked() override;
  void OnActivated(bool bActive) override;
  void OnTimer(UINT_PTR nId) override;
  void OnDestroy() override;
  bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) override;
  // The window base's handling first; then the keys this window gets go on to the login
  // page, whose pane is not activated for them.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The login page is told it has the focus while this window has it (and hands its keys over).
  void TellPageFocus(bool bFocused);
  // The login browser exists: the keys typed from now on reach the page, whichever of
  // this window and the pane has the focus.
  void OnLoginBrowserArrived();
  // The login browser's host while its page takes this window's keys (the pane shows); else null.
  CefRefPtr<CefBrowserHost> PageTakingKeys() const;
  void KeepPaneInPlace();
  void KeepPaneAbove();
  // The pane is visible and somewhere above the login window.
  bool PaneIsAbove() const;
  void ShowLogin();
  void EnterGame(const wchar_t* pszAddress);
  void PutLoginPageAway(bool away);
  // Another start of this account asked for it: the game window if one is open, else
  // this window, restored if minimised and in front.
  void BringToFront();
  void ShowSlotBadge();

  // Game windows already forgotten; each object is freed once its window is gone, so
  // that playing many games in one run does not pile them up.
  void FreeClosedGames();

  CDuiFormLoginBrowser* m_pLoginBrowser = nullptr;
  CDuiFormGame* m_pGameWnd = nullptr;
  std::vector<CDuiFormGame*> m_closedGames;
  int m_nAccountSlot = 0;
  ForwardedIme m_ime;
};
