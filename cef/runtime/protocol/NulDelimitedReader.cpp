/*
 * Feed gathers bytes up to a NUL, and its state lasts between calls, so a message may span
 * several. One that outgrows m_max stays refused until its NUL, its start in m_text and its latest
 * bytes in m_tail. The sink runs inside Feed.
 */
#include "cef/runtime/protocol/NulDelimitedReader.h"

#include <algorithm>
#include <cstring>

void NulDelimitedReader::Feed(const char* data, size_t size, const Sink& sink) {
  while (size > 0) {
    const char* end = static_cast<const char*>(memchr(data, 0, size));
    size_t part = end ? static_cast<size_t>(end - data) : size;
    m_started = true;
    if (!m_refusing && m_text.size() + part > m_max) {
      m_refusing = true;
      if (m_text.size() > kRefusedPrefixBytes) {
        // Bytes already held past the prefix move to the tail before the cut, or a message ending
        // soon after would lose them.
        KeepTail(m_text.data() + kRefusedPrefixBytes, m_text.size() - kRefusedPrefixBytes);
        m_text.resize(kRefusedPrefixBytes);
      }
      m_text.shrink_to_fit();  // give the big buffer back at once
    }
    if (!m_refusing) {
      m_text.append(data, part);
    } else {
      // With 100 bytes held, a part of 500 gives 156 to the prefix and 344 to the tail.
      const size_t head = std::min(part, kRefusedPrefixBytes - std::min(m_text.size(), kRefusedPrefixBytes));
      m_text.append(data, head);
      KeepTail(data + head, part - head);
    }
    if (!end) return;
    Message message;
    message.refused = m_refusing;
    message.text.swap(m_text);
    message.tail.swap(m_tail);
    m_refusing = false;
    m_started = false;
    data = end + 1;
    size -= part + 1;
    sink(std::move(message));
  }
}

// Only the last kRefusedTailBytes are ever kept, however many pass.
void NulDelimitedReader::KeepTail(const char* data, size_t size) {
  if (size >= kRefusedTailBytes) {
    m_tail.assign(data + size - kRefusedTailBytes, kRefusedTailBytes);
    return;
  }
  m_tail.append(data, size);
  if (m_tail.size() > kRefusedTailBytes) m_tail.erase(0, m_tail.size() - kRefusedTailBytes);
}
