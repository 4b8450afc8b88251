#include "app/ProcessAge.h"

#include <windows.h>

namespace {
ULONGLONG Ticks(const FILETIME& t) { return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }
}  // namespace

double ProcessAgeSeconds() {
  FILETIME created, exited, kernel, user, now;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return -1;
  // The precise clock: the coarse one may lag the creation time by a tick (up to 16 ms).
  GetSystemTimePreciseAsFileTime(&now);
  if (Ticks(now) < Ticks(created)) return -1;
  return (Ticks(now) - Ticks(created)) / 1e7;  // FILETIME counts 100 ns
}
