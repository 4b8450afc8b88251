/*
 * Decodes an in-memory JPEG through stb_image, whose code is compiled here; Free returns the
 * buffer to the library that allocated it.
 */
#include "StbJpegDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

void StbJpegDecoder::Free::operator()(uint8_t* p) const { stbi_image_free(p); }

StbJpegDecoder::Pixels StbJpegDecoder::Decode(const std::vector<uint8_t>& jpeg, int* width, int* height) {
  int channels = 0;
  return Pixels(stbi_load_from_memory(jpeg.data(), static_cast<int>(jpeg.size()), width, height, &channels, 4));
}
