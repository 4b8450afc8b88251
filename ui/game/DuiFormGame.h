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

class CDuiFormFullScreen;

class CDuiFormGame : public CXMLWnd {
 public:
  static constexpr const wchar_t* kWindowText = L"Varnholt";
  static constexpr DWORD kWindowStyle =  // 0x96CF0000
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  static constexpr DWORD kWindowExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;  // 0x00040100
  // While full screen: no caption, frame or WS_VISIBLE bit.
  static constexpr DWORD kFullScreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;  // 0x86000000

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

  // Global hotkeys: the first leaves full screen, the second hides the game and, pressed
  // again, brings it back. Three modifiers, so that games and common programs keep theirs.
  // The browser arrives after the first layout: until it does, a short timer waits for it
  // so that it fills the window at once instead of keeping its creation rectangle.
  static constexpr UINT_PTR kBrowserArrivalTimerId = 0x5642;
  static constexpr UINT kBrowserArrivalPollMs = 50;
  static constexpr int kHotkeyExitFullScreen = 1;
  static constexpr int kHotkeyBossKey = 2;
  static constexpr UINT kHotkeyModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;
  static constexpr UINT kHotkeyExitFullScreenKey = VK_F11;
  static constexpr UINT kHotkeyBossKeyKey = VK_F12;

  CDuiFormGame();
  ~CDuiFormGame() override;

  // Stores the address, then creates the window owned by hOwner; the browser is requested
  // on that address inside the call.
  void CreateWithUrl(std::wstring url, HWND hOwner);
  // Stores the address again; the browser already has it.
  void SetUrl(std::wstring url);
  // The login window, which UM_SHOW_LOGIN goes to when this window goes.
  void SetParentWnd(HWND hParentWnd) { m_hParentWnd = hParentWnd; }

  void InitWindow() override;
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
  void OnClick(DuiLib::TNotifyUI& msg) override;
  LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

  // Fits the top bar and the browser to the window (or the window to the screen, while
  // full screen) and leaves the window shown.
  void UpdateLayout();
  void EnterFullScreen();
  void ExitFullScreen();
  // Adds the tray icon and hides the window; expects m_bHidden set by the caller.
  void HideToTray();

  bool IsFullScreen() const { return m_bFullScreen; }
  bool IsHiddenToTray() const { return m_bHidden; }
  bool IsTrayIconAdded() const { return m_bTrayIconAdded; }
  CDuiFormFullScreen* GetFullScreenWnd() const { return m_pFullScreenWnd; }
  CefRefPtr<SimpleHandler> GetHandler() const { return m_handler; }
  const std::wstring& GetUrl() const { return m_strUrl; }

  // Geometry, in plain numbers.
  // The window's top-left for a work area: centred by its right and bottom edges, but
  // never above or left of the work area, so that the caption can always be reached.
  static POINT WindowOrigin(const RECT& rcWork);
  // The browser in a client area of w x h outside full screen.
  static WindowBox BrowserBox(int w, int h);
  // The top bar across a client area w wide, keeping its height.
  static RECT TopBarRect(int w, int barHeight);
  // The normal position of a placement that covers the primary screen (cx x cy): a
  // placement is measured from the work area's corner.
  static RECT FullScreenNormalPosition(const RECT& rcWork, int cx, int cy);

 private:
  void CenterAndShow();
  bool AddTrayIcon();
  void BringBackFromTray();
  void ToggleBossKey();
  void AskForLogin();
  void RegisterHotkeys();
  void UnregisterHotkeys();

  HWND m_hParentWnd = nullptr;
  std::wstring m_strUrl;
  NOTIFYICONDATAW m_nid{};
  bool m_bTrayIconAdded = false;
  bool m_bHidden = false;
  bool m_bFullScreen = false;
  WINDOWPLACEMENT m_wpSaved{};
  CDuiFormFullScreen* m_pFullScreenWnd = nullptr;
  CefRefPtr<SimpleHandler> m_handler;
  DuiLib::CControlUI* m_pTopBg = nullptr;
  // UM_SHOW_LOGIN goes once per window, however it is closed.
  bool m_bLoginAsked = false;
  bool m_bHotkeysRegistered[2] = {false, false};

  DUI_DECLARE_MESSAGE_MAP()
};
