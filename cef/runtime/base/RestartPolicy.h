#pragma once
// How often something that died is brought back (the engine, a page whose renderer
// crashed): at most kMaxRestarts within kWindowMs.

#include <cstdint>
#include <deque>

class RestartPolicy {
 public:
  static const int kMaxRestarts = 3;
  static const int64_t kWindowMs = 60 * 1000;

  // It died at nowMs: true when it may be brought back (and counts that restart), false
  // when it keeps failing.
  bool AllowRestart(int64_t nowMs);

 private:
  std::deque<int64_t> m_restarts;
};
