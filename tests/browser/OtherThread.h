#pragma once
// Runs a callback's work on a thread of its own playing the runtime's UI thread, as the
// runtime would, while the test's thread pumps its messages so that the work may send to
// the test's windows.

#include <windows.h>

#include <functional>
#include <memory>
#include <thread>

#include "cef/ThreadCheck.h"

// False when work has not finished within timeoutMs; its thread is then left to the
// process's end rather than waited for.
inline bool RunOnOtherThread(std::function<void()> work, DWORD timeoutMs = 10000) {
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  auto shared = std::make_shared<std::function<void()>>(std::move(work));
  std::thread worker([shared, done] {
    ThreadCheck::ScopedUiThread asRuntime;
    (*shared)();
    SetEvent(done);
  });
  const ULONGLONG start = GetTickCount64();
  bool finished = false;
  for (;;) {
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= timeoutMs) break;
    DWORD wait = MsgWaitForMultipleObjectsEx(1, &done, static_cast<DWORD>(timeoutMs - elapsed),
                                             QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (wait == WAIT_OBJECT_0) {
      finished = true;
      break;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  if (finished) {
    worker.join();
    CloseHandle(done);
  } else {
    worker.detach();  // it still holds done
  }
  return finished;
}
