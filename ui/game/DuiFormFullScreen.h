#pragma once
// The full-screen overlay: a small tool window at the top centre of the screen with a
// button that leaves full-screen mode. Three seconds after it shows it slides up until
// only its bottom row is on the screen; the mouse on that row slides it down again.
// Windows' thread only; its timer's messages come on that thread too.

#include <windows.h>

#include "duilib/UIlib.h"
#include "ui/WindowBox.h"
#include "ui/XMLWnd.h"

class CDuiFormFullScreen : public CXMLWnd {
 public:
  // The overlay's window, as the game window creates it: owned, no taskbar button.
  static constexpr const wchar_t* kWindowText = L"FormGame";
  static constexpr DWORD kWindowStyle =  // 0x96CF0000
      WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW;
  static constexpr DWORD kWindowExStyle = WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE;  // 0x00000180

  // At 100 %, multiplied by the overlay's scale where used.
  static constexpr int kWidth = 210;
  static constexpr int kHeight = 34;
  // Slid up until only the bottom row shows, or down until all but the top row shows.
  static constexpr int kHiddenOffset = 0 - kHeight + 1;  // -33
  static constexpr int kRevealedOffset = -1;
  static constexpr UINT_PTR kHideTimerId = 1;
  static constexpr UINT kHideDelayMs = 3000;

  CDuiFormFullScreen();
  ~CDuiFormFullScreen() override;

  // The game window, which UM_EXIT_FULLSCREEN goes to.
  void SetParentWnd(HWND hParentWnd) { m_hParentWnd = hParentWnd; }
  // Slid down by the mouse and not yet hidden again.
  bool IsShown() const { return m_bShown; }

  void InitWindow() override;
  void OnClick(DuiLib::TNotifyUI& msg) override;

  // Geometry, in plain numbers.
  // Where the overlay at scale first goes on a primary screen screenWidth pixels wide.
  static POINT FirstPosition(int screenWidth, const DuiLib::CDisplayScale& scale);
  // The overlay at scale slid by dy (at 100 %), centred on the work area by its right edge.
  static WindowBox SlideBox(const RECT& rcWork, int dy, const DuiLib::CDisplayScale& scale);

 protected:
  // Back to its place at the new scale.
  void OnScaleChanged() override;
  void OnKeyDown(UINT vk) override;
  void OnTimer(UINT_PTR nId) override;
  // After the base's own handling (hover, tooltips).
  void OnMouseMove(POINT pt) override;
  // A click on the overlay leaves the activation, and the keys, with the game.
  bool OnMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) override;

 private:
  void Slide(int dy);

  HWND m_hParentWnd = nullptr;
  bool m_bShown = false;
  // Where it was last slid to (at 100 %), once it has been.
  bool m_bSlid = false;
  int m_nOffset = 0;
};
