/*
 * Counts downloads against a bucket of tokens refilled by elapsed time; refusals take no token.
 */
#include "cef/runtime/page/DownloadGate.h"

DownloadGate::Verdict DownloadGate::Decide(bool userInput, int64_t nowMs) {
  if (!userInput) return Verdict::NoGesture;
  if (!m_bStarted) {
    m_bStarted = true;
    m_lastRefillMs = nowMs;
  }
  // A clock that went back counts as no time passed.
  if (nowMs > m_lastRefillMs) {
    // From 0 tokens, 25 s gives 2 and moves the mark 20 s; the other 5 s count towards the next.
    const int64_t refills = (nowMs - m_lastRefillMs) / kRefillMs;
    if (m_nTokens + refills >= kBurst) {
      m_nTokens = kBurst;
      m_lastRefillMs = nowMs;
    } else {
      m_nTokens += static_cast<int>(refills);
      m_lastRefillMs += refills * kRefillMs;
    }
  }
  if (m_nTokens == 0) return Verdict::OverLimit;
  --m_nTokens;
  return Verdict::Start;
}
