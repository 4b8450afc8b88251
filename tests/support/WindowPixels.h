#pragma once
// Pixels read back from a window or the screen, as a person would see them.

#include <windows.h>

#include <vector>

// A window's client area as it is now, RGB per pixel, rows top first.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> rgb;
  COLORREF At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }

  // Read from the window's own DC: what it painted, even while its parent is hidden.
  static WindowPixels Read(HWND window);
  // What the screen shows at a point, whatever window is on top.
  static COLORREF OnScreen(int x, int y);
  // Each channel within tolerance (JPEG frames move colours by a few levels).
  static bool Near(COLORREF a, COLORREF b, int tolerance);
};
