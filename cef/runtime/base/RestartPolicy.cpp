/*
 * Sliding window: after restarts at 0, 10 and 20 s, 30 s is refused, 60 s allowed.
 */
#include "cef/runtime/base/RestartPolicy.h"

bool RestartPolicy::AllowRestart(int64_t nowMs) {
  while (!m_restarts.empty() && nowMs - m_restarts.front() >= kWindowMs) m_restarts.pop_front();
  if (static_cast<int>(m_restarts.size()) >= kMaxRestarts) return false;
  m_restarts.push_back(nowMs);
  return true;
}
