#pragma once
// Resizes a premultiplied 32-bit image with a tent filter as wide as a source pixel or a
// destination pixel, whichever is larger: bilinear when enlarging, an area average when
// shrinking, so that thin strokes neither break up nor alias. Pure; any thread.
#include <cstdint>

namespace DuiLib {

class CImageResampler {
 public:
  // src: sw x sh pixels, rows top to bottom; dst: room for dw x dh. Sizes must be positive.
  static void Resample(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh);
};

}  // namespace DuiLib
