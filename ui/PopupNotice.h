#pragma once
// The small notice a window shows when its page's pop-up was refused: "已阻止弹出窗口：
// HOST，点击打开" at the bottom right of the browser's area, clear of the top bar's buttons
// and the full-screen overlay, naming the host the address goes to. A click on it hands
// the refused address to the opener it was made with (RefusedPopupOffer says which, and
// whether the click counts); it goes after a few seconds unless the pointer is on it, or
// at a press anywhere else in its owner: the owner hands it its messages, and a press in
// the page comes as the browser window's WM_PARENTNOTIFY. No hook watches the desktop.
// One notice per window: a newer refusal takes the place of the one shown. A child window
// of its owner, above the browser. Windows' thread.

#include <windows.h>

#include <functional>
#include <string>

#include "ui/RefusedPopupOffer.h"

class PopupNotice {
 public:
  static constexpr const wchar_t* kClassName = L"VarnholtPopupNotice";
  // The text: kTextBefore, the host, kTextAfter.
  static constexpr const wchar_t* kTextBefore = L"已阻止弹出窗口：";
  static constexpr const wchar_t* kTextAfter = L"，点击打开";
  static constexpr UINT kShowMs = 6000;
  // From the browser area's bottom-right corner, and the text's padding, at 96 dpi; the
  // notice's font and sizes are at its own monitor's scale.
  static constexpr int kMargin = 8;
  static constexpr int kPaddingX = 10;
  static constexpr int kPaddingY = 6;
  static constexpr COLORREF kBackground = RGB(255, 248, 220);
  static constexpr COLORREF kBorder = RGB(200, 170, 90);
  static constexpr COLORREF kTextColour = RGB(40, 40, 40);

  typedef std::function<void(const std::wstring& url)> Opener;

  explicit PopupNotice(Opener open);
  ~PopupNotice();
  PopupNotice(const PopupNotice&) = delete;
  PopupNotice& operator=(const PopupNotice&) = delete;

  // Shows the notice for url in hParent, at the bottom right of area (hParent's client
  // coordinates), above its other children. An empty url, or one that is no web
  // address, shows nothing; while the pointer is on the notice it keeps its address.
  void Show(HWND hParent, const RECT& area, const std::wstring& url);
  void Hide();
  bool IsShown() const;
  HWND GetHWND() const { return m_hWnd; }
  // Each message of the owner's window, before the owner handles it: a press elsewhere
  // takes the notice away.
  void OnOwnerMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  // The same for another window of the program (the owner of a pane the notice is in):
  // none of its presses is on the notice.
  void OnOtherWindowMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

  // Where a notice of size goes in area, at dpi.
  static RECT PlaceFor(const RECT& area, SIZE size, UINT dpi = USER_DEFAULT_SCREEN_DPI);
  // The notice's text for url; empty when url names no host to open.
  static std::wstring TextFor(const std::wstring& url);
  // Whether a message of the owner tells of a press that is not on the notice (at
  // notice, the owner's client coordinates), or of the player going to another program.
  static bool IsPressElsewhere(UINT uMsg, WPARAM wParam, LPARAM lParam, const RECT& notice);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool MakeWindow(HWND hParent);
  SIZE TextSize() const;
  // The font and sizes for the monitor at dpi; a shown notice takes its new size.
  void SetDpi(UINT dpi);
  void Paint(HDC dc);
  void OnPointerMove();

  Opener m_open;
  HWND m_hWnd = nullptr;
  HFONT m_hFont = nullptr;  // WM_GETFONT tells it
  UINT m_dpi = USER_DEFAULT_SCREEN_DPI;
  RefusedPopupOffer m_offer;
  std::wstring m_strText;
  bool m_bPressed = false;  // the left button went down on the notice
};
