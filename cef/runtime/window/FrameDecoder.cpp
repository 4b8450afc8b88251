#include "cef/runtime/window/FrameDecoder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>

#include "cef/runtime/Base64.h"
#include "cef/runtime/window/JpegDecoder.h"

namespace {
// A buffer kept for the next decode (with the one shown and the one handed over, a
// steady stream needs no other): a fresh one costs its page faults again.
constexpr size_t kMaxSpares = 1;

void ReportToDebugger(const std::string& line) { OutputDebugStringA((line + "\n").c_str()); }
}  // namespace

int FrameDecoder::ThreadsFor(unsigned cores) { return cores >= 4 ? kMaxThreads : 1; }

FrameDecoder::FrameDecoder(std::function<void()> onDecoded, Options options)
    : m_onDecoded(std::move(onDecoded)), m_options(std::move(options)) {
  if (!m_options.report) m_options.report = &ReportToDebugger;
  int threads = m_options.threads > 0 ? m_options.threads
                                      : ThreadsFor(std::thread::hardware_concurrency());
  threads = std::clamp(threads, 1, kMaxThreads);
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
    m_pending.reset(new Job{sequence, std::move(base64Jpeg), DecodedFrame::Clock::now()});
  }
  m_wake.notify_one();
  return sequence;
}

std::unique_ptr<DecodedFrame> FrameDecoder::TakeLatest() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_notified = false;
  return std::move(m_latest);
}

void FrameDecoder::SetLimits(int maxWidth, int maxHeight) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_options.maxWidth = maxWidth;
  m_options.maxHeight = maxHeight;
}

void FrameDecoder::Recycle(std::unique_ptr<DecodedFrame> frame) {
  if (!frame) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_spares.size() < kMaxSpares) m_spares.push_back(std::move(frame));
}

void FrameDecoder::ReleaseSpares() {
  std::vector<std::unique_ptr<DecodedFrame>> spares;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    spares.swap(m_spares);
  }
}

FrameDecoder::Stats FrameDecoder::GetStats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

std::unique_ptr<DecodedFrame> FrameDecoder::SpareFrame() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_spares.empty()) return std::unique_ptr<DecodedFrame>(new DecodedFrame);
  std::unique_ptr<DecodedFrame> frame = std::move(m_spares.back());
  m_spares.pop_back();
  return frame;
}

void FrameDecoder::Run() {
  JpegDecoder decoder;
  std::vector<uint8_t> jpeg;
  for (;;) {
    std::unique_ptr<Job> job;
    int maxWidth, maxHeight;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this] { return m_stopping || m_pending; });
      if (m_stopping) break;
      job = std::move(m_pending);
      maxWidth = m_options.maxWidth;
      maxHeight = m_options.maxHeight;
    }
    auto started = std::chrono::steady_clock::now();
    const uint64_t sequence = job->sequence;
    std::unique_ptr<DecodedFrame> frame = SpareFrame();
    frame->sequence = sequence;
    frame->submitted = job->submitted;
    std::string why;
    bool ok = false;
    if (job->base64.empty())
      why = "empty frame";
    else if (!Base64::Decode(job->base64, jpeg))
      why = "not base64";
    else
      ok = decoder.Decode(jpeg.data(), jpeg.size(), maxWidth, maxHeight, *frame, &why);
    job.reset();
    frame->decoded = DecodedFrame::Clock::now();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(frame->decoded - started).count();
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
          std::swap(m_latest, frame);
          notify = !m_notified;
          m_notified = true;
        } else {
          ++m_stats.dropped;
        }
      }
      if (frame && m_spares.size() < kMaxSpares) m_spares.push_back(std::move(frame));
    }
    if (!ok) m_options.report("frame " + std::to_string(sequence) + " not shown: " + why);
    if (notify && m_onDecoded) m_onDecoded();
  }
}
