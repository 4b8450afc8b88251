// Skin images resized for a scale they were not drawn for: areas averaged when shrinking,
// so fine detail turns to its mean instead of aliasing, and premultiplied colour kept so.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "duilib/CImageResampler.h"

using DuiLib::CImageResampler;

namespace {

uint32_t Pixel(int a, int r, int g, int b) {
  return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}
int Channel(uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); }

std::vector<uint32_t> Resized(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<uint32_t> dst(static_cast<size_t>(dw) * dh, 0xDEADBEEF);
  CImageResampler::Resample(src.data(), sw, sh, dst.data(), dw, dh);
  return dst;
}

}  // namespace

TEST(CImageResampler, AFlatImageStaysFlatAtAnySize) {
  const uint32_t colour = Pixel(200, 150, 100, 50);
  const std::vector<uint32_t> src(48 * 48, colour);
  for (SIZE to : {SIZE{48, 48}, SIZE{46, 46}, SIZE{32, 32}, SIZE{64, 64}, SIZE{1, 1}, SIZE{100, 7}}) {
    for (uint32_t p : Resized(src, 48, 48, to.cx, to.cy)) ASSERT_EQ(p, colour) << to.cx << " x " << to.cy;
  }
}

TEST(CImageResampler, TheSameSizeIsAnExactCopy) {
  std::vector<uint32_t> src(5 * 3);
  for (size_t i = 0; i < src.size(); ++i) src[i] = Pixel(255, static_cast<int>(i * 17), 0, 255 - static_cast<int>(i));
  EXPECT_EQ(Resized(src, 5, 3, 5, 3), src);
}

TEST(CImageResampler, HalvingACheckerboardGivesItsMeanNotOneOfItsColours) {
  std::vector<uint32_t> src(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src[static_cast<size_t>(y) * 8 + x] = (x + y) % 2 ? Pixel(255, 255, 255, 255) : Pixel(255, 0, 0, 0);
  for (uint32_t p : Resized(src, 8, 8, 4, 4)) {
    EXPECT_NEAR(Channel(p, 16), 128, 6);  // the edges lean a little to their own pixels
    EXPECT_EQ(Channel(p, 24), 255);
  }
}

TEST(CImageResamplerGlyph, KeepsItsInkAndItsPremultipliedColour) {
  // A white one-pixel cross on transparency, as the caption glyphs are, from 64 to 48.
  std::vector<uint32_t> src(64 * 64, 0);
  for (int i = 8; i < 56; ++i) {
    src[static_cast<size_t>(i) * 64 + i] = Pixel(255, 255, 255, 255);
    src[static_cast<size_t>(i) * 64 + (63 - i)] = Pixel(255, 255, 255, 255);
  }
  double inkBefore = 0, inkAfter = 0;
  for (uint32_t p : src) inkBefore += Channel(p, 24);
  const std::vector<uint32_t> dst = Resized(src, 64, 64, 48, 48);
  for (uint32_t p : dst) {
    inkAfter += Channel(p, 24);
    for (int shift : {0, 8, 16}) ASSERT_LE(Channel(p, shift), Channel(p, 24));
  }
  // Ink scales with the area: (48 / 64)^2 of it, within rounding.
  EXPECT_NEAR(inkAfter / inkBefore, 48.0 * 48 / (64.0 * 64), 0.03);
}
