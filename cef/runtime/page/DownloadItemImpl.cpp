/*
 * Computes whole percents, rounded down; -1 without a positive total.
 */
#include "cef/runtime/page/DownloadItemImpl.h"

int DownloadItemImpl::GetPercentComplete() {
  if (!m_valid || m_data.total <= 0) return -1;
  return m_data.received >= m_data.total ? 100 : static_cast<int>(m_data.received * 100 / m_data.total);
}
