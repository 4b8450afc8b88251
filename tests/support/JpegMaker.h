#pragma once
// JPEG frames made here with the platform's encoder (WIC), for the decoder's tests and
// benchmarks: plain patterns at the best quality, and frames like a game's at the
// quality the engine is asked for.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class JpegMaker {
 public:
  typedef std::function<COLORREF(int x, int y)> PixelSource;

  // Best quality and no chroma subsampling: colours come back within a few levels.
  static std::string Base64Of(int width, int height, const PixelSource& pixels);
  // BGRX rows (top first) at the given quality (0..1), 4:2:0 as the engine's frames are.
  static std::vector<uint8_t> Encode(int width, int height, const std::vector<uint8_t>& bgrx,
                                     float quality);
  static std::string ToBase64(const std::vector<uint8_t>& bytes);
  // A frame like an animated game page (gradients, moving shapes, lines of text), in BGRX:
  // at 1437 x 866 and quality 0.8 about the size of the engine's frames of such a page
  // (150 KB). grain adds texture of that many levels, as busier scenes have (16: 240 KB).
  static std::vector<uint8_t> GameLikeFrame(int index, int width, int height, int grain = 0);
};
