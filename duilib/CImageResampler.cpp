/*
 * Resamples in two passes, across and then down, each driven by a table from Taps that lists the
 * source pixels and weights for every destination position. The intermediate rows stay in floats,
 * so rounding happens once, in Pack. The four channels are averaged alike, which is right for
 * premultiplied pixels: a transparent one adds no colour.
 */
#include "duilib/CImageResampler.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace DuiLib {

namespace {

// The source pixels each destination pixel of one axis reads, with their weights.
struct TTap {
  int first = 0;
  std::vector<float> weights;
};

std::vector<TTap> Taps(int from, int to) {
  std::vector<TTap> taps(static_cast<size_t>(to));
  const double ratio = static_cast<double>(from) / to;
  const double radius = std::max(1.0, ratio);
  for (int i = 0; i < to; ++i) {
    // Maps the middle of destination pixel i to source coordinates. Going from 4 to 2 pixels,
    // ratio and radius are 2 and pixel 0 has its centre at 0.5; it reads source pixels 0 to 2 with
    // weights 0.75, 0.75 and 0.25.
    const double centre = (i + 0.5) * ratio - 0.5;
    // The +1 here and the -1 below leave out pixels exactly radius away, whose weight would be
    // zero.
    const int first = std::max(0, static_cast<int>(std::floor(centre - radius)) + 1);
    const int last = std::min(from - 1, static_cast<int>(std::ceil(centre + radius)) - 1);
    TTap& tap = taps[static_cast<size_t>(i)];
    tap.first = first;
    double sum = 0;
    for (int x = first; x <= last; ++x) {
      const double w = std::max(0.0, 1.0 - std::fabs(x - centre) / radius);
      tap.weights.push_back(static_cast<float>(w));
      sum += w;
    }
    if (sum <= 0) {
      // Beyond both ends (a one-pixel source): the nearest pixel.
      tap.first = std::min(from - 1, std::max(0, static_cast<int>(std::lround(centre))));
      tap.weights.assign(1, 1.0f);
      continue;
    }
    // Makes the weights add up to 1, also at the borders where part of the tent is cut off;
    // otherwise the edges would darken.
    for (float& w : tap.weights) w = static_cast<float>(w / sum);
  }
  return taps;
}

uint32_t Pack(const float c[4]) {
  uint32_t out = 0;
  for (int k = 0; k < 4; ++k) {
    // Clamped before packing, since a value above 255 would spill into the next channel's bits.
    const int v = static_cast<int>(std::lround(std::min(255.0f, std::max(0.0f, c[k]))));
    out |= static_cast<uint32_t>(v) << (8 * k);
  }
  return out;
}

}  // namespace

void CImageResampler::Resample(const uint32_t* src, int sw, int sh, uint32_t* dst, int dw, int dh) {
  if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  const std::vector<TTap> across = Taps(sw, dw);
  const std::vector<TTap> down = Taps(sh, dh);
  // Rows first, into four floats a pixel, then columns.
  std::vector<float> rows(static_cast<size_t>(dw) * sh * 4);
  for (int y = 0; y < sh; ++y) {
    const uint32_t* line = src + static_cast<size_t>(y) * sw;
    for (int x = 0; x < dw; ++x) {
      const TTap& tap = across[static_cast<size_t>(x)];
      float c[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        const uint32_t p = line[tap.first + static_cast<int>(k)];
        for (int ch = 0; ch < 4; ++ch) c[ch] += tap.weights[k] * static_cast<float>((p >> (8 * ch)) & 0xFF);
      }
      std::copy(c, c + 4, &rows[(static_cast<size_t>(y) * dw + x) * 4]);
    }
  }
  for (int y = 0; y < dh; ++y) {
    const TTap& tap = down[static_cast<size_t>(y)];
    for (int x = 0; x < dw; ++x) {
      float c[4] = {0, 0, 0, 0};
      for (size_t k = 0; k < tap.weights.size(); ++k) {
        // Indexes the intermediate image, which is already dw wide but still has sh rows.
        const float* p = &rows[(static_cast<size_t>(tap.first + static_cast<int>(k)) * dw + x) * 4];
        for (int ch = 0; ch < 4; ++ch) c[ch] += tap.weights[k] * p[ch];
      }
      dst[static_cast<size_t>(y) * dw + x] = Pack(c);
    }
  }
}

}  // namespace DuiLib
