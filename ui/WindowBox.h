#pragma once
// A window's place as the Win32 calls that move it take it: position and size.

#include "duilib/CDisplayScale.h"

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

// box (given at 100 %) at scale: each edge scaled, so that boxes that meet still meet.
inline WindowBox ScaledBox(const WindowBox& box, const DuiLib::CDisplayScale& scale) {
  const int left = scale.Scale(box.x);
  const int top = scale.Scale(box.y);
  return WindowBox{left, top, scale.Scale(box.x + box.width) - left, scale.Scale(box.y + box.height) - top};
}
