#pragma once
// The game window: a skinned top-level window with a top bar of caption, boss-key and
// full-screen buttons over the game browser, which has a client of its own. It also
// carries full-screen mode (with its overlay) and the boss key (with its tray icon).
// Everything here runs on the windows' thread.

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "browser/SimpleHandler.h"
#include "cef/CefRefPtr.h"
#include "duilib/UIlib.h"
#include "ui/WindowBox.h"
#include "ui/XMLWnd.h"
#include "ui/game/GameModes.h"
#include "ui/PopupNotice.h"
#include "ui/game/OwnedWindows.h"

class CDuiFormFullScreen;
class CefBrowserHost;

class CDuiFormGame : public CXMLWnd {
 public:
  static constexpr const wchar_t* kWindowText = L"Varnholt";
  static constexpr DWORD kWindowStyle =  // 0x96CF0000
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  static constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;  // 0x00040100
  // While full screen: no caption or frame. A layout keeps the window's visibility as it is.
  static constexpr DWORD kFullScreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x86000000

  // Every size and place here is at 100 %, multiplied by the window's scale where used:
  // its monitor's, or as much of it as lets the window fit its work area (the page then
  // still sees the same CSS size, drawn at the lower scale).
  // The client area it opens with, and the window's size when centred.
  static constexpr int kWidth = 1440;
  static constexpr int kHeight = 900;
  // The browser until the first layout after it exists.
  static constexpr WindowBox kInitialBrowserBox{0, 32, 627, 374};
  // The top band (top bar and caption) that the browser leaves free, and its margins.
  static constexpr int kTopBandHeight = 32;
  static constexpr int kBrowserMarginLeft = 2;
  static constexpr int kBrowserMarginRight = 1;
  static constexpr int kBrowserMarginBottom = 2;

  // The tray icon while the boss key hides the game.
  static constexpr UINT kTrayIconId = 102;
  static constexpr const wchar_t* kTrayTip = L"微端";

  // The browser arrives after the first layout: until it does, a short timer waits for it
  // so that it fills the window at once instead of keeping its creation rectangle.
  static constexpr UINT_PTR kBrowserArrivalTimerId = 0x5642;
  static constexpr UINT kBrowserArrivalPollMs = 10;  // the game shows at its size the sooner
  // While hidden, windows that appear owned by the game (a page's new dialog) go too.
  static constexpr UINT_PTR kHiddenWatchTimerId = 0x5643;
  static constexpr UINT kHiddenWatchMs = 100;
  // Global hotkeys: the first leaves full screen, the second hides the game and, pressed
  // again, brings it back. Three modifiers, so that games and common programs keep theirs.
  static constexpr int kHotkeyExitFullScreen = 1;
  static constexpr int kHotkeyBossKey = 2;
  static constexpr UINT kHotkeyModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
  static constexpr UINT kHotkeyExitFullScreenKey = VK_F11;
  static constexpr UINT kHotkeyBossKeyKey = VK_F12;
  // A hotkey held elsewhere (by another client's game window, which tells this one what it
  // does, or by another program) is asked for again each second, so that this window takes
  // it over however its holder goes: closed, crashed or killed.
  static constexpr UINT_PTR kHotkeyRetryTimerId = 0x5644;
  static constexpr UINT kHotkeyRetryMs = 1000;
  // Escape held this long in the page leaves full screen; a shorter press is the game's.
  static constexpr UINT_PTR kEscapeHoldTimerId = 0x5645;
  static constexpr UINT kEscapeHoldMs = 2000;

  CDuiFormGame();
  ~CDuiFormGame() override;

  // Stores the address, then creates the window owned by hOwner; the browser is requested
  // on that address inside the call.
  void CreateWithUrl(std::wstring url, HWND hOwner);
  // Stores the address again; the browser already has it.
  void SetUrl(std::wstring url);
  // The login window, which UM_SHOW_LOGIN goes to when this window goes.
  void SetParentWnd(HWND hParentWnd) { m_hParentWnd = hParentWnd; }
  // The account slot of this client (before the window is made): from slot 2 up the tray
  // tip names it, so that the player can tell the clients' icons apart.
  void SetAccountSlot(int slot) { m_nAccountSlot = slot; }
  // The tray tip for a slot: "微端" for slot 1 (or none), "微端 N" from 2 up.
  static std::wstring TrayTipFor(int slot);

  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

  // Fits the top bar and the browser to the window (or the window to the screen, while
  // full screen). It never shows or hides the window.
  void UpdateLayout();
  // The triggers of the buttons, as the window's own code and tests reach them.
  void EnterFullScreen() { Trigger(GameTrigger::FullScreenButton); }
  void ExitFullScreen() { Trigger(GameTrigger::ExitFullScreen); }
  void HideToTray() { Trigger(GameTrigger::BossKeyButton); }
  // Moves the window to the mode that trigger makes of the current one.
  void Trigger(GameTrigger trigger);
  // Another start of this client's account asked for it: back from the tray (every game
  // with it, as a click on its icon would), restored if minimised, and in front.
  void BringToFront();
  // Both global hotkeys are this window's.
  bool HoldsHotkeys() const { return m_bHotkeysRegistered[0] && m_bHotkeysRegistered[1]; }

  GameMode Mode() const { return m_state.mode; }
  bool IsFullScreen() const { return m_state.mode == GameMode::FullScreen; }
  bool IsHiddenToTray() const { return m_state.mode == GameMode::Hidden; }
  bool IsTrayIconAdded() const { return m_bTrayIconAdded; }
  CDuiFormFullScreen* GetFullScreenWnd() const { return m_pFullScreenWnd; }
  CefRefPtr<SimpleHandler> GetHandler() const { return m_handler; }
  const std::wstring& GetUrl() const { return m_strUrl; }

  // Geometry, in plain numbers.
  // The window's top-left at scale for a work area: centred by its right and bottom
  // edges, but never above or left of the work area, so that the caption can always be
  // reached.
  static POINT WindowOrigin(const RECT& rcWork, const DuiLib::CDisplayScale& scale);
  // The browser in a client area of w x h pixels at scale outside full screen: the box
  // of the client area at 100 % (its CSS size) made pixels at the scale, so that the
  // page's CSS size is exactly the box at 100 %.
  static WindowBox BrowserBox(int w, int h, const DuiLib::CDisplayScale& scale);
  // The top bar across a client area w wide, keeping its height.
  static RECT TopBarRect(int w, int barHeight);
  // The normal position of a placement that covers the primary screen (cx x cy): a
  // placement is measured from the work area's corner.
  static RECT FullScreenNormalPosition(const RECT& rcWork, int cx, int cy);

 protected:
  void OnMoved() override;
  void OnSized(UINT nType) override;
  void OnActivated(bool bActive) override;
  void OnKeyDown(UINT vk) override;
  void OnTimer(UINT_PTR nId) override;
  void OnDestroy() override;
  // The page follows the window to its new scale.
  void OnScaleChanged() override;
  bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) override;
  // The window base's handling first; then keys that reached this window itself go on to
  // the page (the moment before the browser has the focus).
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  // The keys go to the page whenever the window has the focus: on every activation, and
  // once the browser exists.
  void GiveFocusToPage();
  // The page's Escape went down (a timer starts while full screen lasts) or up.
  void OnPageEscape(bool bDown);
  // Tells the browser's keys whether Escape is the window's now (kEscapeIsTheWindowsProp).
  void PublishEscape();
  // The page entered its own full screen (the window takes it) or left it.
  void OnPageFullScreen(bool bEntered);
  void ShowRefusedPopup();
  // The Win32 side of a change of mode; false when it could not be made.
  bool Apply(const GameModeState& from, const GameModeState& to);
  void CenterAndShow();
  void ApplyFullScreen();
  void ApplyWindowed();
  bool AddTrayIcon();
  void DeleteTrayIcon();
  // Hides the window, what it owns and the game's sound; false (and nothing hidden) when
  // no tray icon could be added, as there would be no way back.
  bool HideEverything();
  void ShowEverything();
  CefRefPtr<CefBrowserHost> BrowserHost() const;
  void AskForLogin();
  // A trigger from the player that every client's game window follows: applied here, then
  // told to the others (BossKeyRelay).
  void TriggerForAll(GameTrigger trigger);
  // Asks for the hotkeys this window does not hold yet; while one is held elsewhere the
  // retry timer runs.
  void RegisterHotkeys();
  void UnregisterHotkeys();

  HWND m_hParentWnd = nullptr;
  std::wstring m_strUrl;
  NOTIFYICONDATAW m_nid{};
  bool m_bTrayIconAdded = false;
  GameModeState m_state;
  // The Escape held now, typed into this window itself, ended the page's full screen.
  bool m_bEscapeKept = false;
  WINDOWPLACEMENT m_wpSaved{};
  CDuiFormFullScreen* m_pFullScreenWnd = nullptr;
  CefRefPtr<SimpleHandler> m_handler;
  DuiLib::CControlUI* m_pTopBg = nullptr;
  // Hidden with the game by the boss key, and shown again with it.
  OwnedWindows m_ownedHidden;
  // The game's sound as it was before the boss key silenced it.
  bool m_bMutedBeforeHiding = false;
  // UM_SHOW_LOGIN goes once per window, however it is closed.
  bool m_bLoginAsked = false;
  bool m_bHotkeysRegistered[2] = {false, false};
  bool m_bHotkeyRetrying = false;
  int m_nAccountSlot = 0;
  PopupNotice m_popupNotice;
};
