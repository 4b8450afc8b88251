#pragma once
// Pixels read back from a window or the screen, as a person would see them.

#include <windows.h>

#include <vector>

// A rectangle of a window's client area or of the screen as it is now, RGB per pixel,
// rows top first.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> rgb;
  COLORREF At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }

  // Read from the window's own DC: what it painted, even while its parent is hidden.
  static WindowPixels Read(HWND window);
  // A rectangle of the window's client area, read the same way.
  static WindowPixels Read(HWND window, const RECT& rc);
  // One client pixel of the window, read the same way; CLR_INVALID if it cannot be read.
  static COLORREF InWindow(HWND window, int x, int y);
  // What the screen shows in a rectangle (screen coordinates), whatever window is on top.
  static WindowPixels ReadScreen(const RECT& rc);
  // What the screen shows at a point.
  static COLORREF OnScreen(int x, int y);
  // Each channel within tolerance (JPEG frames move colours by a few levels).
  static bool Near(COLORREF a, COLORREF b, int tolerance);
  // A colour as skins and pages write it, 0xRRGGBB.
  static DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
};
