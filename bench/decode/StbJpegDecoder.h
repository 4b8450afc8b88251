#pragma once
// stb_image (Debian's libstb-dev) as a JPEG decoder, for comparison: a single C file
// with SSE2 code for the inverse transform and the colour conversion.

#include <cstdint>
#include <memory>
#include <vector>

class StbJpegDecoder {
 public:
  struct Free {
    void operator()(uint8_t* p) const;
  };
  typedef std::unique_ptr<uint8_t, Free> Pixels;
  // RGBA rows in stb's own buffer (no copy, as a runtime would use it); null for
  // anything not a JPEG.
  static Pixels Decode(const std::vector<uint8_t>& jpeg, int* width, int* height);
};
