#pragma once
// Decodes screencast frames (JPEG) and lossless stills (PNG) on threads of its own. Only
// the newest frame matters: a frame still waiting when a newer one comes is dropped, a
// decoded frame is handed over at once, without waiting for older decodes still under
// way, and one that finishes after a newer one is thrown away, so frames never go back
// in time. While paused (its window away) nothing is decoded and no pixels are kept: the
// newest frame waits as the engine sent it, a few hundred kilobytes instead of
// megabytes, and its threads end.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cef/runtime/window/DecodedFrame.h"

class ImageDecoder;

class FrameDecoder {
 public:
  struct Stats {
    uint64_t submitted = 0;
    uint64_t decoded = 0;
    uint64_t failed = 0;   // not base64, not a JPEG, cut short, larger than allowed
    uint64_t dropped = 0;  // superseded before or after decoding
    uint64_t decodeMicroseconds = 0;  // summed over decoded frames, base64 included
    // Of those, the lossless stills.
    uint64_t losslessDecoded = 0;
    uint64_t losslessDecodeMicroseconds = 0;
  };

  // Larger than any screen: a frame this large is taken as corrupt whatever the limits.
  static constexpr int kMaxSide = 16384;

  struct Options {
    int threads = 0;  // 0: ThreadsFor(the machine's cores)
    // Frames larger than this on either side are refused (SetLimits changes it).
    int maxWidth = kMaxSide;
    int maxHeight = kMaxSide;
    // One line for each frame that fails; the debugger's output when not given.
    std::function<void(const std::string& line)> report;
  };

  // A decode takes a few milliseconds on one slow core: one thread keeps up with the
  // engine's rate, a second one lets a frame start while another is under way, and more
  // would only take cores from the engine.
  static constexpr int kMaxThreads = 2;
  static int ThreadsFor(unsigned cores);

  // onDecoded runs on a decoding thread when a newer frame is ready to take; it is not
  // called again until TakeLatest has taken it.
  FrameDecoder(std::function<void()> onDecoded, Options options);
  ~FrameDecoder();  // waits for the threads
  FrameDecoder(const FrameDecoder&) = delete;
  FrameDecoder& operator=(const FrameDecoder&) = delete;

  // Any thread. Returns the frame's sequence number.
  uint64_t Submit(std::string base64Jpeg);
  // The newest decoded frame not yet taken, or null.
  std::unique_ptr<DecodedFrame> TakeLatest();
  // Any thread: the largest frame to decode from the next one on.
  void SetLimits(int maxWidth, int maxHeight);
  // The first frame is expected soon at about this size: the threads start and a buffer
  // is faulted in now, not while that frame waits.
  void Prepare(int width, int height);
  // A frame no longer shown: its buffer serves a later decode.
  void Recycle(std::unique_ptr<DecodedFrame> frame);
  // Its window is away: the threads end (after a decode under way; not waited for
  // here), every buffer goes, and frames submitted from now on are only kept, the
  // newest one.
  void Pause();
  // Its window is back: decodes the newest frame on the calling thread at once (null if
  // there is none or it cannot be decoded); later frames are decoded on threads again,
  // which start here and make their buffer ready before the next frame comes.
  std::unique_ptr<DecodedFrame> Resume();
  Stats GetStats() const;

 private:
  struct Job {
    uint64_t sequence;
    std::string base64;
    DecodedFrame::Clock::time_point submitted;
  };

  void Run(uint64_t generation);
  void StartThreads();  // with m_mutex held
  // With m_mutex held: threads started, one of them to ready a spare of bytes.
  void StartReady(size_t bytes);
  // On a thread as it starts: the spare StartReady asked for.
  void ReadySpare();
  std::unique_ptr<DecodedFrame> SpareFrame();
  // Base64 to pixels; false with the reason, out of memory included.
  static bool DecodeInto(ImageDecoder& decoder, const std::string& base64, std::vector<uint8_t>& jpeg,
                         int maxWidth, int maxHeight, DecodedFrame& frame, std::string* why);

  std::function<void()> m_onDecoded;
  Options m_options;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_stopping = false;
  uint64_t m_nextSequence = 1;
  std::unique_ptr<Job> m_pending;
  std::unique_ptr<DecodedFrame> m_latest;
  uint64_t m_newestReady = 0;  // the newest sequence decoded so far
  bool m_notified = false;
  std::vector<std::unique_ptr<DecodedFrame>> m_spares;
  size_t m_newestBytes = 0;  // the pixel bytes of the newest frame decoded
  size_t m_spareWanted = 0;  // the bytes of a spare to ready, or none
  // The engine's text of the newest frame decoded, and while paused of the newest one
  // submitted: what Resume shows.
  std::string m_newestGood;
  std::unique_ptr<Job> m_whilePaused;
  bool m_paused = false;
  int m_threadCount;
  Stats m_stats;
  std::vector<std::thread> m_threads;  // started by the first frame to decode
  std::vector<std::thread> m_retired;  // told to end by Pause, waited for by Resume
  uint64_t m_threadGeneration = 0;     // threads of an older one end
};
