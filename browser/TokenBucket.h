#pragma once
// A rate limit: at most capacity at once, and one more each refill period after that.
// Pure: the caller gives the time, so tests need no clock.

#include <cstdint>

class TokenBucket {
 public:
  // capacity >= 1, refillMs >= 1.
  TokenBucket(int capacity, int64_t refillMs);

  // True, and one fewer left, when one is left at nowMs. Times must not go back; a time
  // that does counts as no time passed.
  bool Take(int64_t nowMs);

 private:
  void Refill(int64_t nowMs);

  int m_nCapacity;
  int64_t m_refillMs;
  int m_nTokens;
  int64_t m_lastRefillMs;  // when the last whole token came back (or the bucket was full)
  bool m_bStarted;
};
