#pragma once
// The login browser pane: a skinned top-level window owned by the login window, kept at
// a fixed offset from its top-left corner, holding the login browser as its child.

#include <windows.h>

#include "duilib/UIlib.h"
#include "ui/PopupNotice.h"
#include "ui/WindowBox.h"
#include "ui/XMLWnd.h"

class CDuiFormLoginBrowser : public CXMLWnd {
 public:
  // The pane's window, as the login window creates it.
  static constexpr const wchar_t* kWindowText = L"LoginBrowser";
  static constexpr DWORD kWindowStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;  // 0x10CF0000
  static constexpr DWORD kWindowExStyle = WS_EX_WINDOWEDGE;               // 0x00000100
  // The pane's top-left corner from the login window's, in screen pixels at 100 %.
  static constexpr int kOffsetX = 460;
  static constexpr int kOffsetY = 295;
  // The login browser in the pane's client area at 100 %; it never follows the skin's size.
  static constexpr WindowBox kBrowserBox{0, 0, 600, 380};

  CDuiFormLoginBrowser();
  ~CDuiFormLoginBrowser() override;

  // Where the pane goes for a login window at scale whose outer top-left corner is (x, y).
  static POINT PlaceFor(int x, int y, const DuiLib::CDisplayScale& scale);

  // Moves the pane to PlaceFor(x, y) at its scale, keeping its size and z-order, without
  // activating it.
  void FollowParent(int x, int y);

  void InitWindow() override;

  // The login browser's window, once the runtime has made it; else null.
  static HWND LoginBrowserWindow();
  // The keys go to the login page: the browser takes the keyboard focus. Only while this
  // pane is the active window (a click into the page makes it so); otherwise the login
  // window keeps the focus and hands its keys over.
  void GiveFocusToPage();
  // Each message of the login window: a press there takes the pane's notice away.
  void OnLoginWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

 protected:
  // The pane takes the login window's scale: the browser goes to its box at it.
  void OnScaleChanged() override;
  bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) override;
  // The window base's handling first; then keys that reached the pane itself go on to the page.
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

 private:
  void ShowRefusedPopup();

  PopupNotice m_popupNotice;
};
