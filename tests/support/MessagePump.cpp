#include "tests/support/MessagePump.h"

namespace {
void Dispatch() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
}  // namespace

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    Dispatch();
    if (done()) return true;
    if (GetTickCount() - start >= timeoutMs) return done();
    // A short wait: callers time what other threads paint, which sends this one nothing.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) {
  // Nothing to look at: wake only for messages, so that the caller's thread costs
  // nothing meanwhile (benchmarks measure the process's CPU time over such spans).
  DWORD start = GetTickCount();
  for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
    Dispatch();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
  }
  Dispatch();
}
