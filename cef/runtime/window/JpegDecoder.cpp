#include "cef/runtime/window/JpegDecoder.h"

#include <turbojpeg.h>

#include <climits>

JpegDecoder::JpegDecoder() : m_handle(tjInitDecompress()) {}

JpegDecoder::~JpegDecoder() {
  if (m_handle) tjDestroy(m_handle);
}

bool JpegDecoder::Decode(const uint8_t* jpeg, size_t size, int maxWidth, int maxHeight,
                         DecodedFrame& frame, std::string* why) {
  auto fail = [why](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (!m_handle) return fail("the decoder could not be made");
  if (!jpeg || size == 0) return fail("empty frame");
  if (size > ULONG_MAX) return fail("frame too large");
  int width = 0, height = 0, subsampling = 0, colourspace = 0;
  const unsigned long length = static_cast<unsigned long>(size);
  if (tjDecompressHeader3(m_handle, jpeg, length, &width, &height, &subsampling, &colourspace) != 0) {
    std::string text = std::string("not a JPEG: ") + tjGetErrorStr2(m_handle);
    // A header that fails part-way leaves the handle inside it, and the next frame's
    // header would be read as its continuation: a good frame after a corrupt one would
    // fail too. A fresh handle starts clean.
    tjDestroy(m_handle);
    m_handle = tjInitDecompress();
    return fail(text);
  }
  if (width <= 0 || height <= 0) return fail("not a JPEG: no pixels");
  if (width > maxWidth || height > maxHeight)
    return fail("frame of " + std::to_string(width) + " x " + std::to_string(height) +
                " is larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight));
  // Reuse the frame's buffer when it has room: a fresh one is page-faulted in anew.
  frame.pixels.resize(static_cast<size_t>(width) * height * 4);
  // A frame cut short is a warning to the library; here it is a failure, so that half a
  // frame (the rest grey) never reaches the screen. The fast inverse transform saves a
  // sixth of the time and differs from the exact one by a fraction of a level at the
  // engine's quality (bench/decode).
  if (tjDecompress2(m_handle, jpeg, length, frame.pixels.data(), width, width * 4, height,
                    TJPF_BGRX, TJFLAG_STOPONWARNING | TJFLAG_FASTDCT) != 0)
    return fail(std::string("corrupt JPEG: ") + tjGetErrorStr2(m_handle));
  frame.width = width;
  frame.height = height;
  return true;
}
