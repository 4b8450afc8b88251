#pragma once
// JPEG to pixels with libjpeg-turbo and its SIMD code: the same decoder on Windows and
// under Wine, several times faster than the platform's imaging component on either
// (bench/decode measures them side by side). One instance per thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cef/runtime/window/DecodedFrame.h"

class JpegDecoder {
 public:
  JpegDecoder();
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  // Fills frame's size and pixels (BGRX) from a complete baseline or progressive JPEG no
  // larger than maxWidth x maxHeight, reusing the frame's buffer. A frame that is cut
  // short, corrupt or too large (refused before anything is allocated for it) gives
  // false, why says what, and the frame is not to be shown.
  bool Decode(const uint8_t* jpeg, size_t size, int maxWidth, int maxHeight, DecodedFrame& frame,
              std::string* why);

 private:
  void* m_handle;  // tjhandle
};
