/*
 * Holds one pending address with its offer time; a click that counts takes the address out.
 */
#include "ui/RefusedPopupOffer.h"

bool RefusedPopupOffer::Offer(const std::wstring& url, int64_t nowMs) {
  // A repeat of the same address does not restart the settle time.
  if (url.empty() || url == m_strUrl) return false;
  if (m_bPointerOver && !m_strUrl.empty()) return false;
  m_strUrl = url;
  m_offeredAtMs = nowMs;
  return true;
}

std::wstring RefusedPopupOffer::Click(int64_t nowMs) {
  if (m_strUrl.empty() || nowMs - m_offeredAtMs < kSettleMs) return std::wstring();
  std::wstring url;
  url.swap(m_strUrl);
  return url;
}

void RefusedPopupOffer::Clear() {
  m_strUrl.clear();
  m_bPointerOver = false;
}
