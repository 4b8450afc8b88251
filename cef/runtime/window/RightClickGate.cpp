/*
 * Pairs a page's request for a menu with a right-button press and release, whichever of request
 * and release comes first. A request during the press sets m_waiting for OnRelease to answer; a
 * release without one sets m_hasRelease for OnAsked to use up.
 */
#include "cef/runtime/window/RightClickGate.h"

void RightClickGate::OnPress(uint32_t nowMs) {
  m_press = Press{nowMs};
  m_waiting = false;
  m_hasRelease = false;
}

std::optional<RightClickGate::Point> RightClickGate::OnRelease(Point at, uint32_t nowMs) {
  // A release without its press in this window (the press was elsewhere) is no click here.
  if (!m_press) return std::nullopt;
  m_press.reset();
  m_release = Release{at, nowMs};
  if (m_waiting) {
    m_waiting = false;
    m_hasRelease = false;
    return at;
  }
  m_hasRelease = true;
  return std::nullopt;
}

RightClickGate::Verdict RightClickGate::OnAsked(uint32_t nowMs) {
  // Within subtracts unsigned values, so a wrapped tick count still works: from 0xFFFFFFF0 to 0x10
  // is 32 ms.
  if (m_press && Within(m_press->at, nowMs)) {
    m_waiting = true;
    return Verdict::Wait;
  }
  if (m_hasRelease && Within(m_release.time, nowMs)) {
    m_hasRelease = false;
    return Verdict::Open;
  }
  return Verdict::Refuse;
}

void RightClickGate::Forget() {
  m_press.reset();
  m_waiting = false;
  m_hasRelease = false;
}
