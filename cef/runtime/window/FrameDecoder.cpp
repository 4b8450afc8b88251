#include "cef/runtime/window/FrameDecoder.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>

#include "cef/runtime/window/JpegDecoder.h"

FrameDecoder::FrameDecoder(std::function<void()> onDecoded, int threads)
    : m_onDecoded(std::move(onDecoded)) {
  if (threads <= 0)
    threads = static_cast<int>(std::thread::hardware_concurrency() / 2);
  threads = std::clamp(threads, kMinThreads, kMaxThreads);
  for (int i = 0; i < threads; ++i) m_threads.emplace_back(&FrameDecoder::Run, this);
}

FrameDecoder::~FrameDecoder() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
}

uint64_t FrameDecoder::Submit(std::string base64Jpeg) {
  uint64_t sequence;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sequence = m_nextSequence++;
    ++m_stats.submitted;
    if (m_pending) ++m_stats.dropped;
    m_pending.reset(new Job{sequence, std::move(base64Jpeg)});
  }
  m_wake.notify_one();
  return sequence;
}

std::unique_ptr<DecodedFrame> FrameDecoder::TakeLatest() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_notified = false;
  return std::move(m_latest);
}

FrameDecoder::Stats FrameDecoder::GetStats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

void FrameDecoder::Run() {
  HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  {
    JpegDecoder decoder;
    std::vector<uint8_t> jpeg;
    for (;;) {
      std::unique_ptr<Job> job;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_stopping || m_pending; });
        if (m_stopping) break;
        job = std::move(m_pending);
      }
      auto started = std::chrono::steady_clock::now();
      std::unique_ptr<DecodedFrame> frame(new DecodedFrame);
      frame->sequence = job->sequence;
      bool ok = JpegDecoder::DecodeBase64(job->base64, jpeg) && decoder.Decode(jpeg, *frame);
      auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::steady_clock::now() - started)
                        .count();
      bool notify = false;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ok) {
          ++m_stats.failed;
        } else {
          ++m_stats.decoded;
          m_stats.decodeMicroseconds += static_cast<uint64_t>(micros);
          if (frame->sequence > m_newestReady) {
            if (m_latest) ++m_stats.dropped;
            m_newestReady = frame->sequence;
            m_latest = std::move(frame);
            notify = !m_notified;
            m_notified = true;
          } else {
            ++m_stats.dropped;
          }
        }
      }
      if (notify && m_onDecoded) m_onDecoded();
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
}
