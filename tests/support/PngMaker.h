#pragma once
// PNG images made here with the platform's encoder (WIC), for the lossless decoder's
// tests: every pixel as given.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class PngMaker {
 public:
  typedef std::function<COLORREF(int x, int y)> PixelSource;
  // withAlpha: 32-bit RGBA rows (alpha 255) as a page's screenshot may be; else 24-bit RGB.
  static std::vector<uint8_t> Encode(int width, int height, const PixelSource& pixels, bool withAlpha = false);
};
