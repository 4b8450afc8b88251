/*
 * Decodes a PNG held in memory to RGBA8 through a libspng context, then swaps red and blue in
 * place.
 */
#include "StillDecoders.h"

#include <spng.h>

bool SpngUnchecked::Decode(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>& pixels) {
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_IGNORE_ADLER32);
  if (!ctx) return false;
  spng_ihdr header = {};
  size_t bytes = 0;
  bool ok = spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_USE) == 0 &&
            spng_set_png_buffer(ctx, png.data(), png.size()) == 0 && spng_get_ihdr(ctx, &header) == 0 &&
            spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) == 0;
  if (ok) {
    pixels.resize(bytes);
    ok = spng_decode_image(ctx, pixels.data(), bytes, SPNG_FMT_RGBA8, 0) == 0;
  }
  // Freed before the result is tested, so a failed decode releases the context too; width and
  // height are written only on success.
  spng_ctx_free(ctx);
  if (!ok) return false;
  for (size_t i = 0; i < bytes; i += 4) std::swap(pixels[i], pixels[i + 2]);
  *width = static_cast<int>(header.width);
  *height = static_cast<int>(header.height);
  return true;
}
