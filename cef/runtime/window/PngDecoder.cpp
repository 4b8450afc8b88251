#include "cef/runtime/window/PngDecoder.h"

#include <spng.h>

#include <cstring>
#include <memory>

namespace {

const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct ContextFree {
  void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

bool PngDecoder::IsPng(const uint8_t* bytes, size_t size) {
  return bytes && size >= sizeof(kSignature) && std::memcmp(bytes, kSignature, sizeof(kSignature)) == 0;
}

bool PngDecoder::Decode(const uint8_t* png, size_t size, int maxWidth, int maxHeight, DecodedFrame& frame,
                        std::string* why) {
  auto fail = [why](const std::string& text) {
    if (why) *why = text;
    return false;
  };
  if (!png || size == 0) return fail("empty frame");
  if (!IsPng(png, size)) return fail("not a PNG");
  std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
  if (!context) return fail("the decoder could not be made");
  spng_ctx* ctx = context.get();
  // The limits refuse a frame larger than the screen before its buffer is made.
  if (spng_set_image_limits(ctx, static_cast<uint32_t>(maxWidth), static_cast<uint32_t>(maxHeight)) != 0 ||
      spng_set_png_buffer(ctx, png, size) != 0)
    return fail("the decoder could not be made");
  spng_ihdr header = {};
  if (int error = spng_get_ihdr(ctx, &header)) {
    if (error == SPNG_EWIDTH || error == SPNG_EHEIGHT || error == SPNG_EUSER_WIDTH || error == SPNG_EUSER_HEIGHT)
      return fail("a PNG larger than " + std::to_string(maxWidth) + " x " + std::to_string(maxHeight));
    return fail(std::string("not a PNG: ") + spng_strerror(error));
  }
  const int width = static_cast<int>(header.width);
  const int height = static_cast<int>(header.height);
  if (width <= 0 || height <= 0) return fail("not a PNG: no pixels");
  size_t bytes = 0;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &bytes) != 0 ||
      bytes != static_cast<size_t>(width) * height * 4)
    return fail("not a PNG: its size does not add up");
  // Reuse the frame's buffer when it has room: a fresh one is page-faulted in anew.
  frame.pixels.resize(bytes);
  if (int error = spng_decode_image(ctx, frame.pixels.data(), bytes, SPNG_FMT_RGBA8, 0))
    return fail(std::string("corrupt PNG: ") + spng_strerror(error));
  // RGBA to the BGRX the window paints; alpha is left as it is (painting ignores it).
  uint8_t* p = frame.pixels.data();
  for (size_t i = 0; i < bytes; i += 4) {
    const uint8_t red = p[i];
    p[i] = p[i + 2];
    p[i + 2] = red;
  }
  frame.width = width;
  frame.height = height;
  return true;
}
