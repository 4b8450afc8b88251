/*
 * Keeps the time of the last input and the number of writes allowed since. Decide tests size, then
 * recency, then count; a refused write leaves the count alone, and new input resets it.
 */
#include "cef/runtime/window/ClipboardWriteGate.h"

void ClipboardWriteGate::OnUserInput(int64_t nowMs) {
  m_bInput = true;
  m_lastInputMs = nowMs;
  m_nWrites = 0;
}

bool ClipboardWriteGate::IsActive(int64_t nowMs) const {
  // A clock that went back is no proof of recent input.
  return m_bInput && nowMs >= m_lastInputMs && nowMs - m_lastInputMs <= kActivationMs;
}

ClipboardWriteGate::Verdict ClipboardWriteGate::Decide(int64_t nowMs, size_t bytes) {
  if (bytes > kMaxTextBytes) return Verdict::TooLarge;
  if (!IsActive(nowMs)) return Verdict::NoActivation;
  if (m_nWrites >= kWritesPerInput) return Verdict::OverRate;
  ++m_nWrites;
  return Verdict::Write;
}
