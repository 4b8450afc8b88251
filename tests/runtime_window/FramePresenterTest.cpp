// The frame a window paints: the newest decoded, none while away, the newest again on
// return; and the largest frame it decodes.
#include "cef/runtime/window/FramePresenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "WindowTestSupport.h"

namespace {

// Drives a presenter the way a window does: submit a base64 JPEG, wait for the decoder's notice,
// take the newest frame and look at the current one. The fixture counts notices in m_decoded and
// remembers in m_taken how many it has answered, so a test can wait for news it has not yet used.
// The limits test makes a presenter of its own for each row and reads the decoder's figures
// instead of taking frames. Frames differ in size, not colour, so a width is enough to tell which
// one is current.
std::string Solid(int width, int height) {
  return JpegMaker::Base64Of(width, height, [](int, int) { return RGB(200, 30, 30); });
}

class FramePresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_presenter.Start([this] { ++m_decoded; }, FrameDecoder::Options{0, FrameDecoder::kMaxSide,
                                                                     FrameDecoder::kMaxSide, nullptr});
  }
  // The decoder said a frame is ready; it is taken as the window takes it.
  bool TakeWhenDecoded() {
    bool ready = PumpUntil([this] { return m_decoded.load() > m_taken; }, 10000);
    // Answers all notices so far at once, since one TakeNewest covers them; the next wait then
    // needs a notice beyond this count.
    m_taken = m_decoded.load();
    return ready && m_presenter.TakeNewest();
  }
  std::atomic<int> m_decoded{0};
  int m_taken = 0;
  // Declared last so that it is destroyed first: its callback increments m_decoded through this,
  // which must still exist while the presenter shuts down.
  FramePresenter m_presenter;
};

TEST_F(FramePresenterTest, TheNewestFrameIsPaintedNoneWhileAwayAndTheNewestAgainOnReturn) {
  EXPECT_EQ(nullptr, m_presenter.Current());
  EXPECT_FALSE(m_presenter.TakeNewest()) << "nothing decoded yet";

  m_presenter.Submit(Solid(64, 40));
  ASSERT_TRUE(TakeWhenDecoded());
  ASSERT_NE(nullptr, m_presenter.Current());
  EXPECT_EQ(64, m_presenter.Current()->width);
  const DecodedFrame* first = m_presenter.Current();
  EXPECT_FALSE(m_presenter.TakeNewest()) << "no newer frame";
  EXPECT_EQ(first, m_presenter.Current()) << "the frame shown stays";
  m_presenter.CountShown(first->decoded);
  EXPECT_EQ(1u, m_presenter.GetPaintStats().framesShown);

  m_presenter.Submit(Solid(48, 30));
  ASSERT_TRUE(TakeWhenDecoded());
  EXPECT_EQ(48, m_presenter.Current()->width);

  m_presenter.Pause();
  EXPECT_EQ(nullptr, m_presenter.Current()) << "no pixels kept while away";
  m_presenter.Submit(Solid(32, 20));
  // No wait and no TakeNewest follow, so Resume itself must leave the decoded frame in Current().
  m_presenter.Resume();
  ASSERT_NE(nullptr, m_presenter.Current()) << "the frame that came while away, decoded at once";
  EXPECT_EQ(32, m_presenter.Current()->width);
  // The 64, 48 and 32 wide frames: one submitted while paused counts too.
  EXPECT_EQ(3u, m_presenter.GetDecodeStats().submitted);
}

// Each side has its own limit, the larger of screen and window. A 100x100 screen with a 200x50
// window allows 200x100, so 150x80 is decoded, while 150x120 is refused for its height although it
// has fewer pixels than 200x100.
TEST(FramePresenterLimitsTest, TheScreenOrTheWindowWhicheverIsLarger) {
  struct Row {
    const char* name;
    int screenWidth, screenHeight, windowWidth, windowHeight;
    int frameWidth, frameHeight;
    bool decoded;
  };
  const Row rows[] = {
      {"within the screen", 100, 100, 50, 50, 90, 90, true},
      {"wider than the screen, within the window", 100, 100, 200, 50, 150, 80, true},
      {"taller than the screen, within the window", 100, 100, 50, 200, 80, 150, true},
      {"wider than both", 100, 100, 200, 50, 250, 80, false},
      {"taller than both", 100, 100, 200, 50, 150, 120, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FramePresenter presenter;
    presenter.Start([] {}, FrameDecoder::Options{1, FrameDecoder::kMaxSide, FrameDecoder::kMaxSide,
                                                 [](const std::string&) {}});
    // Start was given kMaxSide for both sides, so the refusals in the last two rows come from this
    // call, which has to precede Submit.
    presenter.SetLimits(row.screenWidth, row.screenHeight, row.windowWidth, row.windowHeight);
    presenter.Submit(Solid(row.frameWidth, row.frameHeight));
    // Waits for either outcome, so a refused frame ends the wait as soon as it is counted and not
    // at the timeout.
    ASSERT_TRUE(PumpUntil([&] {
      FrameDecoder::Stats stats = presenter.GetDecodeStats();
      return stats.decoded + stats.failed > 0;
    }, 10000));
    EXPECT_EQ(row.decoded ? 1u : 0u, presenter.GetDecodeStats().decoded);
  }
}

}  // namespace
