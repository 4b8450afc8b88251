#pragma once
// The system's message font at a window's own scale. A per-monitor aware window on a
// monitor at another scale than the primary's must not take lfMessageFont as the system
// gives it (that is the primary's size): its fonts come from here, and are made again
// when the window hears WM_DPICHANGED (a top level) or WM_DPICHANGED_AFTERPARENT (a
// child). Any thread.

#include <windows.h>

class MessageFont {
 public:
  // The message font for dpi: SystemParametersInfoForDpi where the system has it, else
  // the system's own lfMessageFont scaled from the system's dpi.
  static LOGFONTW At(UINT dpi);
  // The same with its height set to points at dpi (the face stays the system's).
  static LOGFONTW AtPoints(UINT dpi, int points);
  // The dots per inch window is drawn at: its monitor's for a per-monitor aware window,
  // else the system's; 96 for no window.
  static UINT DpiOf(HWND window);
  // The new dpi a WM_DPICHANGED carries (its wParam).
  static UINT DpiOfMessage(WPARAM wParam);
  // A font's height (and width, where set) taken from fromDpi to toDpi.
  static LOGFONTW Scaled(LOGFONTW font, UINT fromDpi, UINT toDpi);
  // A length of the window's layout given at 96 dpi, at dpi.
  static int Scale(int length, UINT dpi);
  static UINT SystemDpi();
};
