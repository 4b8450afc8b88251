/*
 * Each read but the single screen pixel goes one way: take a DC, blit the rectangle into a
 * MemoryBitmap, and unpack its bytes into COLORREFs. An empty result means the bitmap could not be
 * made.
 */
#include "tests/support/WindowPixels.h"

#include <cstdlib>

#include "tests/support/MemoryBitmap.h"

namespace {

// The rectangle at (x, y) of the DC; empty if it cannot be read.
WindowPixels Copy(HDC source, int x, int y, int width, int height) {
  MemoryBitmap copy(width, height);
  if (!copy.Ok()) return WindowPixels();
  BitBlt(copy.Dc(), 0, 0, width, height, source, x, y, SRCCOPY);
  // GDI may batch the blit; the bits are read directly below, so it must have finished first.
  GdiFlush();
  WindowPixels out;
  out.width = width;
  out.height = height;
  const uint8_t* p = copy.Bits();
  out.rgb.resize(static_cast<size_t>(width) * height);
  // Blue comes first in memory but red is a COLORREF's low byte: bytes 10 20 30 (hex) become
  // 0x102030.
  for (size_t i = 0; i < out.rgb.size(); ++i) out.rgb[i] = RGB(p[i * 4 + 2], p[i * 4 + 1], p[i * 4]);
  return out;
}

// A null window gives the whole screen's DC, which ReadScreen relies on.
WindowPixels CopyOf(HWND window, int x, int y, int width, int height) {
  HDC dc = GetDC(window);
  WindowPixels out = Copy(dc, x, y, width, height);
  ReleaseDC(window, dc);
  return out;
}

}  // namespace

WindowPixels WindowPixels::Read(HWND window) {
  RECT client;
  if (!GetClientRect(window, &client)) return WindowPixels();
  return CopyOf(window, 0, 0, client.right, client.bottom);
}

WindowPixels WindowPixels::Read(HWND window, const RECT& rc) {
  return CopyOf(window, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

COLORREF WindowPixels::InWindow(HWND window, int x, int y) {
  WindowPixels one = CopyOf(window, x, y, 1, 1);
  // At checks no bounds, so emptiness is tested first.
  return one.rgb.empty() ? CLR_INVALID : one.At(0, 0);
}

WindowPixels WindowPixels::ReadScreen(const RECT& rc) {
  return CopyOf(nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
}

COLORREF WindowPixels::OnScreen(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

bool WindowPixels::Near(COLORREF a, COLORREF b, int tolerance) {
  // The channels promote to int, so 10 - 250 is -240, not a wrapped byte.
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
         std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}
