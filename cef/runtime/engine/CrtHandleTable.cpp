/*
 * Packs descriptor handles into one byte block, flags before handles, copied bytewise since the
 * handle slots may be unaligned.
 */
#include "cef/runtime/engine/CrtHandleTable.h"

#include <cstring>

std::vector<BYTE> CrtHandleTable::Build(const std::vector<HANDLE>& handles) {
  const int32_t count = static_cast<int32_t>(handles.size());
  std::vector<BYTE> table(sizeof(int32_t) + handles.size() * (1 + sizeof(HANDLE)));
  memcpy(table.data(), &count, sizeof(count));
  BYTE* flags = table.data() + sizeof(int32_t);
  // With five handles in a 64-bit build, slots start at byte 9 and the table takes 49 bytes.
  BYTE* slots = flags + handles.size();
  for (size_t i = 0; i < handles.size(); ++i) {
    HANDLE h = handles[i] ? handles[i] : INVALID_HANDLE_VALUE;
    flags[i] = handles[i] ? (kOpen | kPipe) : 0;
    memcpy(slots + i * sizeof(HANDLE), &h, sizeof(HANDLE));
  }
  return table;
}
