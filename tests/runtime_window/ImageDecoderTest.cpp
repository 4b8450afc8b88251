// The engine's pictures to pixels: a PNG still comes back exactly as it was drawn, a JPEG
// frame as one; a bad PNG costs only itself.
#include "cef/runtime/window/ImageDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cef/runtime/base/Base64.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/PngMaker.h"

namespace {

// One-pixel detail in four colours on a dark ground: what a 4:2:0 JPEG smears.
COLORREF Detail(int x, int y) {
  static const COLORREF colours[] = {RGB(255, 59, 48), RGB(52, 199, 89), RGB(255, 214, 10), RGB(47, 125, 255)};
  return (x + y) % 3 ? RGB(13, 17, 23) : colours[(x / 3 + y) % 4];
}

TEST(ImageDecoderTest, APngStillComesBackExactlyAsDrawn) {
  for (bool alpha : {false, true}) {
    SCOPED_TRACE(alpha ? "RGBA" : "RGB");
    const std::vector<uint8_t> png = PngMaker::Encode(61, 37, &Detail, alpha);
    ASSERT_FALSE(png.empty());
    ImageDecoder decoder;
    DecodedFrame frame;
    std::string why;
    ASSERT_TRUE(decoder.Decode(png.data(), png.size(), 640, 640, frame, &why)) << why;
    EXPECT_TRUE(frame.lossless);
    ASSERT_EQ(61, frame.width);
    ASSERT_EQ(37, frame.height);
    int wrong = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
        if (RGB(p[2], p[1], p[0]) != Detail(x, y)) ++wrong;
      }
    EXPECT_EQ(0, wrong) << "pixels that differ from the drawing";
  }
  // The same decoder then takes the stream's JPEG frames as before.
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(Base64::Decode(JpegMaker::Base64Of(16, 8, [](int, int) { return RGB(200, 0, 0); }), jpeg));
  ImageDecoder decoder;
  DecodedFrame frame;
  ASSERT_TRUE(decoder.Decode(jpeg.data(), jpeg.size(), 640, 640, frame, nullptr));
  EXPECT_FALSE(frame.lossless);
  EXPECT_EQ(16, frame.width);
}

TEST(ImageDecoderTest, ABadPngIsRefusedAndTheNextGoodOneDecodes) {
  const std::vector<uint8_t> good = PngMaker::Encode(64, 48, &Detail);
  ASSERT_GT(good.size(), 100u);
  std::vector<uint8_t> badChecksum = good;
  badChecksum[good.size() / 2] ^= 0x55;  // inside the image data: its chunk's checksum fails
  struct Row {
    const char* name;
    std::vector<uint8_t> bad;
  };
  const Row rows[] = {
      {"cut short in the header", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
      {"cut short in the image data", std::vector<uint8_t>(good.begin(), good.end() - good.size() / 3)},
      {"image data damaged", badChecksum},
      {"the signature only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
      {"larger than allowed", PngMaker::Encode(8, 641, [](int, int) { return RGB(1, 2, 3); })},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ImageDecoder decoder;
    DecodedFrame frame;
    std::string why;
    EXPECT_FALSE(decoder.Decode(row.bad.data(), row.bad.size(), 640, 640, frame, &why));
    EXPECT_FALSE(why.empty()) << "the reason is given";
    why.clear();
    EXPECT_TRUE(decoder.Decode(good.data(), good.size(), 640, 640, frame, &why)) << why;
    EXPECT_EQ(64, frame.width);
  }
}

}  // namespace
