#include "cef/runtime/engine/EnginePipes.h"

namespace {
bool InheritableCopy(ScopedHandle& from, ScopedHandle* to) {
  HANDLE copy = nullptr;
  const HANDLE self = GetCurrentProcess();
  const BOOL ok = DuplicateHandle(self, from.Get(), self, &copy, 0, TRUE, DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE);
  from.Release();  // closed by the duplication, whether it succeeded or not
  if (!ok) return false;
  to->Reset(copy);
  return true;
}
}  // namespace

bool EnginePipes::Create() {
  // No security attributes: the ends are not inheritable.
  HANDLE read = nullptr, write = nullptr;
  if (!CreatePipe(&read, &write, nullptr, 0)) return false;
  m_engineRead.Reset(read);
  m_ourWrite.Reset(write);
  if (!CreatePipe(&read, &write, nullptr, 0)) return false;
  m_ourRead.Reset(read);
  m_engineWrite.Reset(write);
  return true;
}

bool EnginePipes::HandOver(ForStart* out) {
  return InheritableCopy(m_engineRead, &out->read) && InheritableCopy(m_engineWrite, &out->write);
}
