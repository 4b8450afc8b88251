#pragma once
// One screencast frame as pixels: 32-bit BGRX rows, top row first, no padding.

#include <chrono>
#include <cstdint>
#include <vector>

struct DecodedFrame {
  typedef std::chrono::steady_clock Clock;
  uint64_t sequence = 0;  // order of presentation: a higher one is newer
  Clock::time_point submitted;  // handed to the decoder
  Clock::time_point decoded;    // ready to paint
  int width = 0;
  int height = 0;
  bool lossless = false;  // a still of the page as it is, not a stream's frame
  std::vector<uint8_t> pixels;
};
