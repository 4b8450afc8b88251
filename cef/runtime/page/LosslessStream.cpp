/*
 * Decides from picture times alone when a PNG stream should fall back to JPEG.
 */
#include "cef/runtime/page/LosslessStream.h"

bool LosslessStream::ToPng() {
  const bool change = m_asked != Format::Png;
  m_asked = Format::Png;
  m_bFirstSeen = false;
  m_bChanged = false;
  return change;
}

bool LosslessStream::OnPngPicture(uint64_t now) {
  if (m_asked != Format::Png) return false;  // one still on its way from a PNG stream stopped
  if (!m_bFirstSeen) {
    m_bFirstSeen = true;
    return false;
  }
  // After a change at 1000, one at 1300 ends PNG; one at 1600 keeps it and becomes the new
  // reference.
  if (m_bChanged && now - m_changedAtMs < kMovingMs) {
    Reset();
    return true;
  }
  m_bChanged = true;
  m_changedAtMs = now;
  return false;
}

void LosslessStream::Reset() {
  m_asked = Format::Jpeg;
  m_bFirstSeen = false;
  m_bChanged = false;
}
