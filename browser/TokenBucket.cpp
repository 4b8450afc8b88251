/*
 * Tokens come back without a timer: each Take first credits the whole periods elapsed, then spends
 * one token if any is left.
 */
#include "browser/TokenBucket.h"

#include <algorithm>

TokenBucket::TokenBucket(int capacity, int64_t refillMs)
    : m_nCapacity(std::max(1, capacity)),
      m_refillMs(std::max<int64_t>(1, refillMs)),
      m_nTokens(m_nCapacity),
      m_lastRefillMs(0),
      m_bStarted(false) {}

void TokenBucket::Refill(int64_t nowMs) {
  // The bucket starts full, so the first call only sets the time base.
  if (!m_bStarted) {
    m_bStarted = true;
    m_lastRefillMs = nowMs;
    return;
  }
  if (nowMs <= m_lastRefillMs) return;
  const int64_t gained = (nowMs - m_lastRefillMs) / m_refillMs;
  if (gained <= 0) return;
  if (gained >= m_nCapacity - m_nTokens) {
    m_nTokens = m_nCapacity;
    m_lastRefillMs = nowMs;  // a full bucket saves nothing up
  } else {
    // With 1000 ms periods and three tokens missing, 2500 ms adds two and carries 500 ms over.
    m_nTokens += static_cast<int>(gained);
    m_lastRefillMs += gained * m_refillMs;  // the part of a period already waited counts
  }
}

bool TokenBucket::Take(int64_t nowMs) {
  Refill(nowMs);
  if (m_nTokens <= 0) return false;
  --m_nTokens;
  return true;
}
