/*
 * Two token buckets, one for lines and one for bytes, start full, refill with time and must both
 * cover a line.
 */
#include "diagnostics/LogBudget.h"

#include <algorithm>

LogBudget::LogBudget(const Limits& limits)
    : m_limits(limits), m_uLineMilli(limits.burstLines * 1000), m_uByteMilli(limits.burstBytes * 1000) {}

void LogBudget::Refill(int64_t nowMs) {
  if (!m_bStarted) {
    m_bStarted = true;
    m_lastMs = nowMs;
    return;
  }
  if (nowMs <= m_lastMs) return;
  // Past the time a rate fills a burst, more time adds nothing (and cannot overflow).
  const uint64_t elapsed = std::min<uint64_t>(static_cast<uint64_t>(nowMs - m_lastMs), 3600 * 1000);
  m_lastMs = nowMs;
  // Milliseconds times a per-second rate gives thousandths directly: at 10 lines a second, 100 ms
  // add 1000, one line.
  m_uLineMilli = std::min(m_limits.burstLines * 1000, m_uLineMilli + elapsed * m_limits.linesPerSecond);
  m_uByteMilli = std::min(m_limits.burstBytes * 1000, m_uByteMilli + elapsed * m_limits.bytesPerSecond);
}

bool LogBudget::Take(uint64_t bytes, int64_t nowMs) {
  Refill(nowMs);
  // Both are checked before either is charged, so a refused line costs nothing.
  if (m_uLineMilli < 1000 || m_uByteMilli < bytes * 1000) return false;
  m_uLineMilli -= 1000;
  m_uByteMilli -= bytes * 1000;
  return true;
}
