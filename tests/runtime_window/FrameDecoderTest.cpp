// Frames decoded off the caller's thread: right pixels, newest first, bad input harmless.
#include "cef/runtime/window/FrameDecoder.h"

#include <gtest/gtest.h>

#include <atomic>

#include "WindowTestSupport.h"

namespace {

std::unique_ptr<DecodedFrame> WaitForFrame(FrameDecoder& decoder, uint64_t sequence) {
  std::unique_ptr<DecodedFrame> newest;
  PumpUntil(
      [&] {
        if (auto frame = decoder.TakeLatest()) newest = std::move(frame);
        return newest && newest->sequence >= sequence;
      },
      10000);
  return newest;
}

COLORREF PixelOf(const DecodedFrame& frame, int x, int y) {
  const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

TEST(FrameDecoderTest, DecodesToTopDownPixelsOfTheFramesSize) {
  std::atomic<int> notified{0};
  FrameDecoder decoder([&] { ++notified; });
  // Left half red, right half blue, bottom quarter green: orientation and channel order.
  const int w = 64, h = 40;
  uint64_t sequence = decoder.Submit(EncodeJpegBase64(w, h, [&](int x, int y) {
    if (y >= 30) return RGB(0, 200, 0);
    return x < 32 ? RGB(220, 0, 0) : RGB(0, 0, 220);
  }));
  std::unique_ptr<DecodedFrame> frame = WaitForFrame(decoder, sequence);
  ASSERT_TRUE(frame);
  EXPECT_EQ(w, frame->width);
  EXPECT_EQ(h, frame->height);
  ASSERT_EQ(static_cast<size_t>(w * h * 4), frame->pixels.size());
  EXPECT_TRUE(Near(RGB(220, 0, 0), PixelOf(*frame, 5, 5), 12));
  EXPECT_TRUE(Near(RGB(0, 0, 220), PixelOf(*frame, 58, 5), 12));
  EXPECT_TRUE(Near(RGB(0, 200, 0), PixelOf(*frame, 20, 36), 12));
  EXPECT_GE(notified.load(), 1);
  EXPECT_EQ(1u, decoder.GetStats().decoded);
}

TEST(FrameDecoderTest, BadFramesAreCountedAndGiveNothing) {
  FrameDecoder decoder(nullptr);
  std::string good = EncodeJpegBase64(16, 16, [](int, int) { return RGB(1, 2, 3); });
  const std::string bad[] = {
      "",
      "not base64 at all !!!",
      "AAAAAAAAAAAAAAAA",               // base64 of zeros
      good.substr(0, good.size() / 2),  // a cut-off JPEG
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==",  // a PNG
  };
  for (const std::string& b : bad) {
    decoder.Submit(b);
    PumpUntil([&] { return decoder.GetStats().failed + decoder.GetStats().dropped +
                           decoder.GetStats().decoded >= decoder.GetStats().submitted; },
              5000);
  }
  EXPECT_FALSE(decoder.TakeLatest());
  EXPECT_EQ(0u, decoder.GetStats().decoded);
  uint64_t sequence = decoder.Submit(good);
  EXPECT_TRUE(WaitForFrame(decoder, sequence)) << "a good frame after bad ones still decodes";
}

TEST(FrameDecoderTest, NewestFrameWinsAndNoneGoesBackInTime) {
  FrameDecoder decoder(nullptr);
  const int count = 40;
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(EncodeJpegBase64(320, 200, [i](int, int) {
      return RGB(i * 6, 255 - i * 6, 128);
    }));
  uint64_t taken = 0;
  uint64_t last = 0;
  for (const std::string& f : frames) {
    last = decoder.Submit(f);
    if (auto frame = decoder.TakeLatest()) {
      EXPECT_GT(frame->sequence, taken);
      taken = frame->sequence;
    }
  }
  std::unique_ptr<DecodedFrame> newest = WaitForFrame(decoder, last);
  ASSERT_TRUE(newest);
  EXPECT_EQ(last, newest->sequence);
  EXPECT_GT(newest->sequence, taken);
  EXPECT_TRUE(Near(RGB((count - 1) * 6, 255 - (count - 1) * 6, 128), PixelOf(*newest, 10, 10), 12));
  FrameDecoder::Stats stats = decoder.GetStats();
  EXPECT_EQ(static_cast<uint64_t>(count), stats.submitted);
  EXPECT_EQ(0u, stats.failed);
  EXPECT_LT(stats.decoded, stats.submitted + 1);
}

}  // namespace
