#pragma once
// The cursor the X display shows now, as XFixes gives it: under Wine another program's
// cursor cannot be read through Win32 (GetIconInfo has no pixels), the X server's image
// can. Read by a small Linux script run from the test.

#include <cstdint>
#include <string>
#include <vector>

class ScreenCursor {
 public:
  int width = 0;
  int height = 0;
  int hotX = 0;
  int hotY = 0;
  std::vector<uint32_t> argb;  // premultiplied, rows top first

  // False when the display could not be read.
  static bool Read(ScreenCursor* cursor);

  uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
  // The pixel's colour without alpha, and its alpha.
  static uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }
  static int Alpha(uint32_t argb) { return static_cast<int>(argb >> 24); }
  // Most pixels that show are near rgb (each channel within tolerance).
  bool MostlyColoured(uint32_t rgb, int tolerance = 40) const;
  bool SameImage(const ScreenCursor& other) const {
    return width == other.width && height == other.height && hotX == other.hotX && hotY == other.hotY &&
           argb == other.argb;
  }
  std::string Describe() const;
};
