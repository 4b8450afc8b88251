// Frames decoded off the caller's thread: right pixels, newest first, bad input refused
// with one line each and nothing handed over.
#include "cef/runtime/window/FrameDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "cef/runtime/base/Base64.h"
#include "WindowTestSupport.h"

namespace {

constexpr int kLimit = 640;  // the largest frame the tests' decoders take on a side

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

// The frame's first bytes (the JPEG's start marker and more), then noise.
std::string Scrambled(const std::string& base64) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(Base64::Decode(base64, bytes));
  uint32_t seed = 7;
  for (size_t i = 20; i < bytes.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(seed >> 24);
  }
  return JpegMaker::ToBase64(bytes);
}

class Lines {
 public:
  std::function<void(const std::string&)> Sink() {
    return [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_lines.push_back(line);
    };
  }
  std::vector<std::string> Get() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_lines;
};

TEST(FrameDecoderTest, DecodesToTopDownPixelsOfTheFramesSize) {
  std::atomic<int> notified{0};
  FrameDecoder decoder([&] { ++notified; }, FrameDecoder::Options{0, kLimit, kLimit, nullptr});
  // Left half red, right half blue, bottom quarter green: orientation and channel order.
  const int w = 64, h = 40;
  // Made ready for a larger first frame than comes: the frame keeps its own size.
  decoder.Prepare(w * 3, h * 2);
  uint64_t sequence = decoder.Submit(JpegMaker::Base64Of(w, h, [&](int x, int y) {
    if (y >= 30) return RGB(0, 200, 0);
    return x < 32 ? RGB(220, 0, 0) : RGB(0, 0, 220);
  }));
  std::unique_ptr<DecodedFrame> frame = WaitForFrame(decoder, sequence);
  ASSERT_TRUE(frame);
  EXPECT_EQ(w, frame->width);
  EXPECT_EQ(h, frame->height);
  ASSERT_EQ(static_cast<size_t>(w * h * 4), frame->pixels.size());
  EXPECT_TRUE(WindowPixels::Near(RGB(220, 0, 0), PixelOf(*frame, 5, 5), 12));
  EXPECT_TRUE(WindowPixels::Near(RGB(0, 0, 220), PixelOf(*frame, 58, 5), 12));
  EXPECT_TRUE(WindowPixels::Near(RGB(0, 200, 0), PixelOf(*frame, 20, 36), 12));
  // The news may come just after the frame could be taken.
  EXPECT_TRUE(PumpUntil([&] { return notified.load() >= 1; }, 5000));
  EXPECT_EQ(1u, decoder.GetStats().decoded);

  // A recycled buffer of another size serves the next frame at its own size.
  decoder.Recycle(std::move(frame));
  sequence = decoder.Submit(JpegMaker::Base64Of(20, 10, [](int, int) { return RGB(0, 0, 220); }));
  frame = WaitForFrame(decoder, sequence);
  ASSERT_TRUE(frame);
  EXPECT_EQ(20, frame->width);
  EXPECT_EQ(static_cast<size_t>(20 * 10 * 4), frame->pixels.size());
  EXPECT_TRUE(WindowPixels::Near(RGB(0, 0, 220), PixelOf(*frame, 19, 9), 12));
}

TEST(FrameDecoderTest, BadFramesAreRefusedWithOneLineEachAndGiveNothing) {
  Lines lines;
  FrameDecoder decoder(nullptr, FrameDecoder::Options{0, kLimit, kLimit, lines.Sink()});
  std::string good = JpegMaker::Base64Of(64, 48, [](int x, int) { return x < 32 ? RGB(200, 0, 0) : RGB(0, 0, 200); });
  const struct {
    const char* name;
    std::string frame;
    const char* why;  // what the line says
  } bad[] = {
      {"empty", "", "empty"},
      {"not base64", "not base64 at all !!!", "base64"},
      {"base64 of zeros", "AAAAAAAAAAAAAAAA", "JPEG"},
      {"cut short", good.substr(0, good.size() / 2 / 4 * 4), "JPEG"},
      {"a GIF", "R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7", "JPEG"},
      {"a PNG without its image data", "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJ", "PNG"},
      {"corrupt after its start", Scrambled(good), "JPEG"},
      {"wider than the limit", JpegMaker::Base64Of(kLimit + 1, 8, [](int, int) { return RGB(1, 2, 3); }), "larger"},
      {"taller than the limit", JpegMaker::Base64Of(8, kLimit + 1, [](int, int) { return RGB(1, 2, 3); }), "larger"},
  };
  size_t row = 0;
  for (const auto& b : bad) {
    SCOPED_TRACE(b.name);
    decoder.Submit(b.frame);
    ++row;
    ASSERT_TRUE(PumpUntil([&] { return decoder.GetStats().failed == row; }, 5000))
        << "failed " << decoder.GetStats().failed << ", decoded " << decoder.GetStats().decoded;
    EXPECT_FALSE(decoder.TakeLatest());
    std::vector<std::string> said = lines.Get();
    ASSERT_EQ(row, said.size());
    EXPECT_NE(std::string::npos, said.back().find(b.why)) << said.back();
  }
  EXPECT_EQ(0u, decoder.GetStats().decoded);
  uint64_t sequence = decoder.Submit(good);
  std::unique_ptr<DecodedFrame> frame = WaitForFrame(decoder, sequence);
  ASSERT_TRUE(frame) << "a good frame after bad ones still decodes";
  EXPECT_TRUE(WindowPixels::Near(RGB(0, 0, 200), PixelOf(*frame, 60, 40), 16));
  EXPECT_EQ(row, lines.Get().size()) << "a good frame says nothing";
}

TEST(FrameDecoderTest, NewestFrameWinsAndNoneGoesBackInTime) {
  FrameDecoder decoder(nullptr, FrameDecoder::Options{FrameDecoder::kMaxThreads, kLimit, kLimit, nullptr});
  const int count = 40;
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i)
    frames.push_back(JpegMaker::Base64Of(320, 200, [i](int, int) { return RGB(i * 6, 255 - i * 6, 128); }));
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
  EXPECT_TRUE(WindowPixels::Near(RGB((count - 1) * 6, 255 - (count - 1) * 6, 128), PixelOf(*newest, 10, 10), 12));
  FrameDecoder::Stats stats = decoder.GetStats();
  EXPECT_EQ(static_cast<uint64_t>(count), stats.submitted);
  EXPECT_EQ(0u, stats.failed);
  EXPECT_LE(stats.decoded, stats.submitted);
}

TEST(FrameDecoderTest, PausedItDecodesNothingAndResumeShowsTheNewestFrame) {
  Lines lines;
  FrameDecoder decoder(nullptr, FrameDecoder::Options{0, kLimit, kLimit, lines.Sink()});
  auto solid = [](COLORREF c) { return JpegMaker::Base64Of(48, 32, [c](int, int) { return c; }); };
  const COLORREF red = RGB(220, 0, 0), green = RGB(0, 200, 0), blue = RGB(0, 0, 220);
  uint64_t first = decoder.Submit(solid(red));
  ASSERT_TRUE(WaitForFrame(decoder, first));

  // Away with nothing new: back, the last frame shown is decoded again.
  decoder.Pause();
  std::unique_ptr<DecodedFrame> again = decoder.Resume();
  ASSERT_TRUE(again);
  EXPECT_EQ(first, again->sequence);
  EXPECT_TRUE(WindowPixels::Near(red, PixelOf(*again, 10, 10), 16));

  // Frames that come while away are kept, not decoded; the newest is shown on return.
  decoder.Pause();
  const uint64_t decodedBefore = decoder.GetStats().decoded;
  decoder.Submit(solid(green));
  uint64_t newest = decoder.Submit(solid(blue));
  Sleep(100);
  EXPECT_EQ(decodedBefore, decoder.GetStats().decoded);
  EXPECT_FALSE(decoder.TakeLatest());
  std::unique_ptr<DecodedFrame> back = decoder.Resume();
  ASSERT_TRUE(back);
  EXPECT_EQ(newest, back->sequence);
  EXPECT_TRUE(WindowPixels::Near(blue, PixelOf(*back, 10, 10), 16));

  // A bad frame while away: one line, and the newest good one comes back instead.
  decoder.Pause();
  decoder.Submit("not base64 at all !!!");
  back = decoder.Resume();
  ASSERT_TRUE(back);
  EXPECT_TRUE(WindowPixels::Near(blue, PixelOf(*back, 10, 10), 16));
  ASSERT_EQ(1u, lines.Get().size());
  EXPECT_NE(std::string::npos, lines.Get()[0].find("base64"));

  // Back on threads: the next frame is decoded as before.
  uint64_t later = decoder.Submit(solid(green));
  std::unique_ptr<DecodedFrame> frame = WaitForFrame(decoder, later);
  ASSERT_TRUE(frame);
  EXPECT_TRUE(WindowPixels::Near(green, PixelOf(*frame, 10, 10), 16));
}

}  // namespace
