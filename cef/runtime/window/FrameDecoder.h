#pragma once
// Decodes screencast frames on threads of its own. Only the newest frame matters: a
// frame still waiting when a newer one comes is dropped, and a decoded frame older than
// one already decoded is thrown away, so frames never go back in time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cef/runtime/window/DecodedFrame.h"

class FrameDecoder {
 public:
  struct Stats {
    uint64_t submitted = 0;
    uint64_t decoded = 0;
    uint64_t failed = 0;   // not base64, not a JPEG
    uint64_t dropped = 0;  // superseded before or after decoding
    uint64_t decodeMicroseconds = 0;  // summed over decoded frames
  };

  // A 60-frame stream needs two decoding threads at least under Wine.
  static constexpr int kMinThreads = 2;
  static constexpr int kMaxThreads = 4;

  // onDecoded runs on a decoding thread when a newer frame is ready to take; it is not
  // called again until TakeLatest has taken it.
  explicit FrameDecoder(std::function<void()> onDecoded, int threads = 0);
  ~FrameDecoder();  // waits for the threads
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // Any thread. Returns the frame's sequence number.
  uint64_t Submit(std::string base64Jpeg);
  // The newest decoded frame not yet taken, or null.
  std::unique_ptr<DecodedFrame> TakeLatest();
  Stats GetStats() const;

 private:
  struct Job {
    uint64_t sequence;
    std::string base64;
  };

  void Run();

  std::function<void()> m_onDecoded;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  uint64_t m_nextSequence = 1;
  std::unique_ptr<Job> m_pending;
  std::unique_ptr<DecodedFrame> m_latest;
  uint64_t m_newestReady = 0;  // the newest sequence decoded so far
  bool m_notified = false;
  Stats m_stats;
  std::vector<std::thread> m_threads;
};
