#pragma once
// What an input method's composition is described with: ranges of characters (UTF-16
// units) and rectangles in a browser window's pixels.
#include <cstdint>
#include <vector>

struct CefRange {
  uint32_t from = 0;
  uint32_t to = 0;
  CefRange() {}
  CefRange(uint32_t from_, uint32_t to_) : from(from_), to(to_) {}
};

struct CefRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  CefRect() {}
  CefRect(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}
};

typedef uint32_t cef_color_t;

// A stretch of the composition as the input method marks it (the clause being converted).
struct CefCompositionUnderline {
  CefRange range;
  cef_color_t color = 0;
  cef_color_t background_color = 0;
  bool thick = false;
};
