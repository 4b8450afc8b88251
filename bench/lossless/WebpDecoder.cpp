/*
 * Takes the size from the WebP header, sizes the vector to fit, then has libwebp write BGRA
 * straight into it.
 */
#include "StillDecoders.h"

#include <webp/decode.h>

bool WebpDecoder::Decode(const std::vector<uint8_t>& webp, int* width, int* height, std::vector<uint8_t>& pixels) {
  if (!WebPGetInfo(webp.data(), webp.size(), width, height)) return false;
  pixels.resize(static_cast<size_t>(*width) * *height * 4);
  return WebPDecodeBGRAInto(webp.data(), webp.size(), pixels.data(), pixels.size(), *width * 4) != nullptr;
}
