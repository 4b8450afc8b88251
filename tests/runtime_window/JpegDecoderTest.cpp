// One decoder for frame after frame: a bad frame costs only itself.
#include "cef/runtime/window/JpegDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cef/runtime/base/Base64.h"
#include "WindowTestSupport.h"

namespace {

// A bad base64 string is reported as a test failure here, yet the bytes are still returned.
std::vector<uint8_t> Bytes(const std::string& base64) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(Base64::Decode(base64, bytes));
  return bytes;
}

TEST(JpegDecoderTest, AGoodFrameAfterABadOneDecodes) {
  std::vector<uint8_t> good = Bytes(JpegMaker::Base64Of(64, 48, [](int x, int) {
    return x < 32 ? RGB(200, 0, 0) : RGB(0, 0, 200);
  }));
  // Past the start marker the header goes wrong, or it ends before the image data.
  std::vector<uint8_t> scrambled = good;
  uint32_t seed = 7;
  // The first 20 bytes stay as they were. The rest come from a fixed seed, so the damage is the
  // same on each run: the first step gives 1025555898, whose top byte, 61, goes into position 20.
  for (size_t i = 20; i < scrambled.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    scrambled[i] = static_cast<uint8_t>(seed >> 24);
  }
  struct Row {
    const char* name;
    std::vector<uint8_t> bad;
  };
  // The last row is a sound image that breaks the limit by one: 641 high where Decode is given
  // 640.
  const Row rows[] = {
      {"header broken after its start", scrambled},
      {"cut short inside the header", std::vector<uint8_t>(good.begin(), good.begin() + 200)},
      {"cut short in the image data", std::vector<uint8_t>(good.begin(), good.end() - good.size() / 4)},
      {"not a JPEG", std::vector<uint8_t>(16, 0)},
      {"larger than allowed", Bytes(JpegMaker::Base64Of(8, 641, [](int, int) { return RGB(1, 2, 3); }))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    JpegDecoder decoder;
    DecodedFrame frame;
    std::string why;
    // The second round puts the bad frame after a good one on the same decoder, so state left over
    // from success is tested as well as state left over from failure.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      EXPECT_FALSE(decoder.Decode(row.bad.data(), row.bad.size(), 640, 640, frame, &why));
      // Cleared so that a message printed for the good frame cannot be the bad frame's.
      why.clear();
      EXPECT_TRUE(decoder.Decode(good.data(), good.size(), 640, 640, frame, &why)) << why;
      EXPECT_EQ(64, frame.width);
    }
  }
}

}  // namespace
