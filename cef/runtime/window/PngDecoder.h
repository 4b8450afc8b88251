#pragma once
// PNG to pixels with libspng over zlib: the lossless stills of a page that stands still.
// The same decoder on Windows and under Wine; bench/lossless measures it against the
// others. One instance per thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cef/runtime/window/DecodedFrame.h"

class PngDecoder {
 public:
  // Whether the bytes begin as a PNG does.
  static bool IsPng(const uint8_t* bytes, size_t size);

  // Fills frame's size and pixels (BGRX) from a complete PNG no larger than maxWidth x
  // maxHeight, reusing the frame's buffer. A PNG that is cut short, corrupt or too large
  // (refused before anything is allocated for it) gives false, why says what, and the
  // frame is not to be shown.
  bool Decode(const uint8_t* png, size_t size, int maxWidth, int maxHeight, DecodedFrame& frame,
              std::string* why);
};
