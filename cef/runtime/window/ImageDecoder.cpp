/*
 * Asks PngDecoder::IsPng about each frame and passes the rest to the JPEG decoder, returning the
 * chosen decoder's result unchanged.
 */
#include "cef/runtime/window/ImageDecoder.h"

bool ImageDecoder::Decode(const uint8_t* bytes, size_t size, int maxWidth, int maxHeight, DecodedFrame& frame,
                          std::string* why) {
  frame.lossless = PngDecoder::IsPng(bytes, size);
  if (frame.lossless) return m_png.Decode(bytes, size, maxWidth, maxHeight, frame, why);
  return m_jpeg.Decode(bytes, size, maxWidth, maxHeight, frame, why);
}
