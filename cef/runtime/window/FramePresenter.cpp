#include "cef/runtime/window/FramePresenter.h"

#include <algorithm>
#include <chrono>
#include <utility>

FramePresenter::FramePresenter() {}

FramePresenter::~FramePresenter() {}

void FramePresenter::Start(std::function<void()> onDecoded, FrameDecoder::Options options) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "FramePresenter::Start (its window's thread)");
  m_pDecoder.reset(new FrameDecoder(std::move(onDecoded), std::move(options)));
}

// m_pFrame stays, so Current() still has the last picture; the decoder's own statistics go with
// it.
void FramePresenter::Stop() { m_pDecoder.reset(); }

void FramePresenter::Prepare(int width, int height) {
  if (m_pDecoder) m_pDecoder->Prepare(width, height);
}

void FramePresenter::Submit(std::string base64Jpeg) {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "FramePresenter::Submit (its window's thread)");
  if (m_pDecoder) m_pDecoder->Submit(std::move(base64Jpeg));
}

void FramePresenter::SetLimits(int screenWidth, int screenHeight, int windowWidth,
                               int windowHeight) {
  if (m_pDecoder)
    m_pDecoder->SetLimits(std::max(screenWidth, windowWidth), std::max(screenHeight, windowHeight));
}

bool FramePresenter::TakeNewest() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "FramePresenter::TakeNewest (its window's thread)");
  if (!m_pDecoder) return false;
  std::unique_ptr<DecodedFrame> frame = m_pDecoder->TakeLatest();
  // With sequence 7 held, a 6 or 7 is handed back and an 8 goes on. Recycle gets null here when
  // nothing was ready.
  if (!frame || (m_pFrame && frame->sequence <= m_pFrame->sequence)) {
    m_pDecoder->Recycle(std::move(frame));
    return false;
  }
  // The old frame must be handed back before the assignment below, which would otherwise destroy
  // it.
  m_pDecoder->Recycle(std::move(m_pFrame));
  m_pFrame = std::move(frame);
  return true;
}

void FramePresenter::Pause() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "FramePresenter::Pause (its window's thread)");
  if (!m_pDecoder) return;
  m_pDecoder->Pause();
  m_pFrame.reset();
}

void FramePresenter::Resume() {
  VARNHOLT_CHECK_THREAD(m_thread.IsCurrent(), "FramePresenter::Resume (its window's thread)");
  if (!m_pDecoder) return;
  // There is no sequence check, unlike in TakeNewest; null leaves m_pFrame as it was.
  if (std::unique_ptr<DecodedFrame> frame = m_pDecoder->Resume()) m_pFrame = std::move(frame);
}

void FramePresenter::CountShown(DecodedFrame::Clock::time_point painted) {
  if (!m_pFrame) return;
  ++m_paintStats.framesShown;
  if (m_pFrame->lossless) ++m_paintStats.losslessShown;
  // painted must not precede the frame's own times, as a negative difference would wrap to a huge
  // unsigned value.
  auto micros = [painted](DecodedFrame::Clock::time_point from) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(painted - from).count());
  };
  m_paintStats.presentToPaintMicroseconds += micros(m_pFrame->submitted);
  m_paintStats.decodedToPaintMicroseconds += micros(m_pFrame->decoded);
}

FrameDecoder::Stats FramePresenter::GetDecodeStats() const {
  return m_pDecoder ? m_pDecoder->GetStats() : FrameDecoder::Stats();
}
