#include "cef/runtime/window/FrameDecoder.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <new>

#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/ImageDecoder.h"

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
  m_threadCount = std::clamp(threads, 1, kMaxThreads);
}

FrameDecoder::~FrameDecoder() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
  for (std::thread& t : m_retired) t.join();
}

void FrameDecoder::StartThreads() {
  // A thread that cannot start leaves the others (or, with none, frames wait for the next try).
  try {
    while (static_cast<int>(m_threads.size()) < m_threadCount)
      m_threads.emplace_back(&FrameDecoder::Run, this, m_threadGeneration);
  } catch (const std::exception& e) {
    m_options.report(std::string("a decoding thread could not start: ") + e.what());
  }
}

uint64_t FrameDecoder::Submit(std::string base64Jpeg) {
  uint64_t sequence;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sequence = m_nextSequence++;
    ++m_stats.submitted;
    std::unique_ptr<Job>& slot = m_paused ? m_whilePaused : m_pending;
    if (slot) ++m_stats.dropped;
    slot.reset(new Job{sequence, std::move(base64Jpeg), DecodedFrame::Clock::now()});
    if (m_paused) return sequence;
    if (m_threads.empty()) StartThreads();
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
  if (!m_paused && m_spares.size() < kMaxSpares) m_spares.push_back(std::move(frame));
}

void FrameDecoder::Pause() {
  std::vector<std::unique_ptr<DecodedFrame>> spares;
  std::unique_ptr<DecodedFrame> latest;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_paused) return;
    m_paused = true;
    // The threads end by themselves, after a decode under way; they are waited for when
    // the window is back (or at the end), never here, where the window's thread is.
    ++m_threadGeneration;
    for (std::thread& t : m_threads) m_retired.push_back(std::move(t));
    m_threads.clear();
    // A frame not yet decoded is newer than any decoded one: it is the one to show.
    if (m_pending) m_whilePaused = std::move(m_pending);
    spares.swap(m_spares);
    latest = std::move(m_latest);  // never taken: its text is m_newestGood
    m_notified = false;
  }
  m_wake.notify_all();
}

std::unique_ptr<DecodedFrame> FrameDecoder::Resume() {
  std::vector<std::thread> retired;
  std::unique_ptr<Job> job;
  std::string fallback;
  uint64_t fallbackSequence;
  int maxWidth, maxHeight;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_paused) return nullptr;
    m_paused = false;
    retired.swap(m_retired);
    job = std::move(m_whilePaused);
    fallback = m_newestGood;
    fallbackSequence = m_newestReady;
    maxWidth = m_options.maxWidth;
    maxHeight = m_options.maxHeight;
  }
  for (std::thread& t : retired) t.join();  // ended long since, or after one decode
  {
    // Started now, the threads have their buffer ready while this one decodes and the
    // engine makes its first frame.
    std::lock_guard<std::mutex> lock(m_mutex);
    StartReady(m_newestBytes);
  }
  std::unique_ptr<DecodedFrame> frame(new (std::nothrow) DecodedFrame);
  if (!frame) return nullptr;
  ImageDecoder decoder;
  std::vector<uint8_t> jpeg;
  std::string why;
  bool ok = false;
  if (job) {
    frame->sequence = job->sequence;
    frame->submitted = job->submitted;
    ok = DecodeInto(decoder, job->base64, jpeg, maxWidth, maxHeight, *frame, &why);
    if (!ok) m_options.report("frame " + std::to_string(job->sequence) + " not shown: " + why);
  }
  if (!ok && !fallback.empty()) {
    frame->sequence = fallbackSequence;
    frame->submitted = DecodedFrame::Clock::now();
    ok = DecodeInto(decoder, fallback, jpeg, maxWidth, maxHeight, *frame, &why);
  }
  if (!ok) return nullptr;
  frame->decoded = DecodedFrame::Clock::now();
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_stats.decoded;
  m_newestReady = std::max(m_newestReady, frame->sequence);
  m_newestBytes = frame->pixels.size();
  if (job && frame->sequence == job->sequence) m_newestGood.swap(job->base64);
  return frame;
}

void FrameDecoder::Prepare(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  StartReady(static_cast<size_t>(width) * height * 4);
}

void FrameDecoder::StartReady(size_t bytes) {
  if (m_paused) return;
  if (m_spares.empty()) m_spareWanted = bytes;
  if (m_threads.empty()) StartThreads();
}

void FrameDecoder::ReadySpare() {
  size_t bytes;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spareWanted == 0 || m_paused || !m_spares.empty()) return;
    bytes = m_spareWanted;
    m_spareWanted = 0;
  }
  std::unique_ptr<DecodedFrame> frame(new (std::nothrow) DecodedFrame);
  if (!frame) return;
  try {
    frame->pixels.resize(bytes);  // written, so every page is in
  } catch (const std::bad_alloc&) {
    return;  // the next decode makes its own
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_paused && m_spares.size() < kMaxSpares) m_spares.push_back(std::move(frame));
}

FrameDecoder::Stats FrameDecoder::GetStats() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stats;
}

std::unique_ptr<DecodedFrame> FrameDecoder::SpareFrame() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_spares.empty()) return std::unique_ptr<DecodedFrame>(new (std::nothrow) DecodedFrame);
  std::unique_ptr<DecodedFrame> frame = std::move(m_spares.back());
  m_spares.pop_back();
  return frame;
}

bool FrameDecoder::DecodeInto(ImageDecoder& decoder, const std::string& base64, std::vector<uint8_t>& jpeg,
                              int maxWidth, int maxHeight, DecodedFrame& frame, std::string* why) {
  if (base64.empty()) {
    *why = "empty frame";
    return false;
  }
  try {
    if (!Base64::Decode(base64, jpeg)) {
      *why = "not base64";
      return false;
    }
    return decoder.Decode(jpeg.data(), jpeg.size(), maxWidth, maxHeight, frame, why);
  } catch (const std::bad_alloc&) {
    // The buffers of a frame are megabytes: without them this frame goes, not the process.
    std::vector<uint8_t>().swap(jpeg);
    std::vector<uint8_t>().swap(frame.pixels);
    *why = "out of memory";
    return false;
  }
}

void FrameDecoder::Run(uint64_t generation) {
  ImageDecoder decoder;
  ReadySpare();
  std::vector<uint8_t> jpeg;
  for (;;) {
    std::unique_ptr<Job> job;
    int maxWidth, maxHeight;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_wake.wait(lock, [this, generation] { return m_stopping || m_threadGeneration != generation || m_pending; });
      if (m_stopping || m_threadGeneration != generation) break;
      job = std::move(m_pending);
      maxWidth = m_options.maxWidth;
      maxHeight = m_options.maxHeight;
    }
    auto started = std::chrono::steady_clock::now();
    const uint64_t sequence = job->sequence;
    std::unique_ptr<DecodedFrame> frame = SpareFrame();
    std::string why = "out of memory";
    bool ok = false;
    if (frame) {
      frame->sequence = sequence;
      frame->submitted = job->submitted;
      ok = DecodeInto(decoder, job->base64, jpeg, maxWidth, maxHeight, *frame, &why);
      frame->decoded = DecodedFrame::Clock::now();
    }
    auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    // Said before it is counted: whoever sees the count finds the line.
    if (!ok) m_options.report("frame " + std::to_string(sequence) + " not shown: " + why);
    bool notify = false;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      if (!ok) {
        ++m_stats.failed;
      } else {
        ++m_stats.decoded;
        m_stats.decodeMicroseconds += static_cast<uint64_t>(micros);
        if (frame->lossless) {
          ++m_stats.losslessDecoded;
          m_stats.losslessDecodeMicroseconds += static_cast<uint64_t>(micros);
        }
        if (frame->sequence > m_newestReady && m_threadGeneration != generation) {
          // Finished after its window went: the engine's text is kept, not the pixels.
          ++m_stats.dropped;
          m_newestReady = frame->sequence;
          m_newestGood.swap(job->base64);
        } else if (frame->sequence > m_newestReady) {
          if (m_latest) ++m_stats.dropped;
          m_newestReady = frame->sequence;
          m_newestBytes = frame->pixels.size();
          m_newestGood.swap(job->base64);
          std::swap(m_latest, frame);
          notify = !m_notified;
          m_notified = true;
        } else {
          ++m_stats.dropped;
        }
      }
      if (frame && !m_paused && m_spares.size() < kMaxSpares) m_spares.push_back(std::move(frame));
    }
    if (notify && m_onDecoded) m_onDecoded();
    job.reset();  // the engine's text of an older frame: freed after the news, outside the lock
    frame.reset();
  }
}
