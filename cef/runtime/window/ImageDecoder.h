#pragma once
// A frame's bytes to pixels, whichever format the engine sent: the stream's JPEG frames
// and the lossless PNG stills of a page that stands still. Told apart by their first
// bytes. One instance per thread.

#include <cstddef>
#include <cstdint>
#include <string>

#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/JpegDecoder.h"
#include "cef/runtime/window/PngDecoder.h"

class ImageDecoder {
 public:
  // As JpegDecoder::Decode; frame.lossless says which it was.
  bool Decode(const uint8_t* bytes, size_t size, int maxWidth, int maxHeight, DecodedFrame& frame,
              std::string* why);

 private:
  JpegDecoder m_jpeg;
  PngDecoder m_png;
};
