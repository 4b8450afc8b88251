#pragma once
// The page's tip (the title of the element under the pointer) as a Windows tooltip: shown
// after the system's hover delay at the pointer, with the page's line breaks, in the
// window's scale's font; gone when the pointer leaves, a button is pressed or a key
// typed (and not back until the tip changes). The common controls are loaded with the
// first tip. Used by its window's procedure, on the window's thread.

#include <windows.h>

#include <string>

#include "cef/runtime/window/ScopedGdiObject.h"

class WindowTip {
 public:
  static constexpr UINT_PTR kTimerId = 3;
  // Longer text is cut: a tip is read at a glance.
  static constexpr size_t kMaxChars = 1024;
  static constexpr int kMaxWidthDip = 400;

  // The page's text as the tooltip shows it: line breaks as Windows draws them, cut at
  // kMaxChars; empty when there is nothing to show.
  static std::wstring TipText(const std::string& utf8);

  ~WindowTip();
  // From WM_NCCREATE to WM_NCDESTROY; null outside.
  void SetWindow(HWND hwnd) { m_hWnd = hwnd; }
  // The page's tip under the pointer changed (empty: none).
  void OnPageTip(const std::string& utf8);
  // The pointer moved within the window (window pixels).
  void OnMove(int x, int y);
  // A button or a key: the tip goes until the page's tip changes.
  void Dismiss();
  // The pointer left the window, or the window goes away.
  void Hide();
  // kTimerId came: the pointer has rested.
  void OnTimer();
  // Whether a tip shows now (tests).
  bool IsShown() const { return m_bShown; }

 private:
  void Show();
  bool MakeTooltip();

  HWND m_hWnd = nullptr;
  HWND m_hTip = nullptr;
  std::wstring m_text;
  bool m_bDismissed = false;
  bool m_bShown = false;
  POINT m_pointer = {-1, -1};
  UINT m_fontDpi = 0;
  ScopedGdiObject<HFONT> m_font;
};
