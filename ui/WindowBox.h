#pragma once
// A window's place as the Win32 calls that move it take it: position and size.

struct WindowBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const WindowBox& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
  bool operator!=(const WindowBox& o) const { return !(*this == o); }
};
