#pragma once
// The small notice a window shows when its page's pop-up was refused: "已阻止弹出窗口" at
// the bottom right of the browser's area, clear of the top bar's buttons and the full-screen
// overlay. A click on it hands the refused address to the opener it was made with; it goes
// after a few seconds, or at a click anywhere else. One notice per window: a newer refusal
// takes the place of the one shown. A child window of its owner, above the browser.
// Windows' thread.

#include <windows.h>

#include <functional>
#include <string>

class PopupNotice {
 public:
  static constexpr const wchar_t* kClassName = L"VarnholtPopupNotice";
  static constexpr const wchar_t* kText = L"已阻止弹出窗口，点击打开";
  static constexpr UINT kShowMs = 6000;
  // From the browser area's bottom-right corner, and the text's padding.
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
  // coordinates), above its other children. An empty url shows nothing.
  void Show(HWND hParent, const RECT& area, const std::wstring& url);
  void Hide();
  bool IsShown() const;
  HWND GetHWND() const { return m_hWnd; }

  // Where a notice of size goes in area.
  static RECT PlaceFor(const RECT& area, SIZE size);

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK MouseHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
  bool MakeWindow(HWND hParent);
  SIZE TextSize() const;
  void Paint(HDC dc);
  void WatchClicks(bool on);

  Opener m_open;
  HWND m_hWnd = nullptr;
  HFONT m_hFont = nullptr;
  std::wstring m_strUrl;
};
