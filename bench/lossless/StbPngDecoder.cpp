/*
 * Builds stb_image's implementation into this unit, limited to PNG from memory, and copies its
 * output to the caller's vector with red and blue exchanged.
 */
#include "StillDecoders.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

bool StbPngDecoder::Decode(const std::vector<uint8_t>& png, int* width, int* height, std::vector<uint8_t>& pixels) {
  int channels = 0;
  // The final 4 forces four channels whatever the PNG stores, which the copy loop's step relies
  // on.
  stbi_uc* rgba = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), width, height, &channels, 4);
  if (!rgba) return false;
  pixels.resize(static_cast<size_t>(*width) * *height * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = rgba[i + 2];
    pixels[i + 1] = rgba[i + 1];
    pixels[i + 2] = rgba[i];
    pixels[i + 3] = rgba[i + 3];
  }
  stbi_image_free(rgba);
  return true;
}
