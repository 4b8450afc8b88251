#pragma once
// One screencast frame as pixels: 32-bit BGRX rows, top row first, no padding.

#include <cstdint>
#include <vector>

struct DecodedFrame {
  uint64_t sequence = 0;  // order of presentation: a higher one is newer
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};
