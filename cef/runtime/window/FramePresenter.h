#pragma once
// The frames a page's window paints: screencast frames handed to the decoder, the newest
// decoded one kept as the frame to paint, the decoder paused while the window is away,
// and the figures of what reached the screen. Its window's thread, except where said.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/FrameDecoder.h"
#include "cef/ThreadCheck.h"

class FramePresenter {
 public:
  struct PaintStats {
    uint64_t framesShown = 0;  // decoded frames that reached the screen
    uint64_t losslessShown = 0;  // of those, lossless stills
    uint64_t paints = 0;       // WM_PAINT and frame paints together
    // Summed over the frames shown: from Submit to painted, and from decoded to painted
    // (the hand-over to the window's thread and the paint itself).
    uint64_t presentToPaintMicroseconds = 0;
    uint64_t decodedToPaintMicroseconds = 0;
  };

  FramePresenter();
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // Until Start, frames are dropped. onDecoded runs on a decoding thread when a newer
  // frame is ready for TakeNewest.
  void Start(std::function<void()> onDecoded, FrameDecoder::Options options);
  // The decoding threads end (waited for): nothing calls onDecoded from here.
  void Stop();

  // The first frame is expected soon at about this size.
  void Prepare(int width, int height);
  // Taken over by the decoder, not copied.
  void Submit(std::string base64Jpeg);
  // The largest frame worth decoding: the screen's size, or the window's if larger.
  void SetLimits(int screenWidth, int screenHeight, int windowWidth, int windowHeight);
  // The newest decoded frame becomes the one to paint. False when none newer was ready.
  bool TakeNewest();
  // Null when there is nothing to paint.
  const DecodedFrame* Current() const { return m_pFrame.get(); }

  // The window went off screen: no pixels are kept, frames wait as the engine sent them.
  void Pause();
  // The window is back: the newest frame is decoded at once and becomes the one to paint.
  void Resume();

  void CountPaint() { ++m_paintStats.paints; }
  // Current() reached the screen at painted.
  void CountShown(DecodedFrame::Clock::time_point painted);
  PaintStats GetPaintStats() const { return m_paintStats; }
  // Any thread (tests and benchmarks read it from outside).
  FrameDecoder::Stats GetDecodeStats() const;

 private:
  ThreadAffinity m_thread;  // its window's
  std::unique_ptr<FrameDecoder> m_pDecoder;
  std::unique_ptr<DecodedFrame> m_pFrame;
  PaintStats m_paintStats;
};
