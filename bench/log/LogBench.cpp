// The cost of SupportLog::Write to its caller (the windows' thread, a page's events),
// per line, with the log's file free (the baseline) and with the log's mutex held by
// another program for the whole run; then how long the lines took to reach the file.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "diagnostics/SupportLog.h"

namespace {

constexpr LogBudget::Limits kNoBudget = {1000000, 1000000, 1000000000, 1000000000};

double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Figures {
  double medianMs;
  double slowestMs;
  double writtenAfterMs;  // from the first line until all are in the file
};

Figures Run(const std::wstring& path, int lines) {
  DeleteFileW(path.c_str());
  DeleteFileW(SupportLog::PreviousPath(path).c_str());
  SupportLog log(path, SupportLog::kDefaultSizeLimit, kNoBudget);
  std::vector<double> each;
  const double start = NowMs();
  for (int i = 0; i < lines; ++i) {
    const double before = NowMs();
    log.Write(L"Varnholt: pop-up not opened, not asked for by the user: https://h.example/vrhd/game/?n=" +
              std::to_wstring(i));
    each.push_back(NowMs() - before);
  }
  log.Flush();
  const double written = NowMs() - start;
  std::sort(each.begin(), each.end());
  return {each[each.size() / 2], each.back(), written};
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int lines = argc > 1 ? std::max(1, _wtoi(argv[1])) : 200;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring path = std::wstring(temp) + L"varnholt-bench-" + std::to_wstring(GetCurrentProcessId()) + L".log";

  const Figures free = Run(path, lines);

  HANDLE owned = CreateEventW(nullptr, TRUE, FALSE, nullptr), letGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::thread squatter([&] {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, SupportLog::MutexName(path).c_str());
    WaitForSingleObject(mutex, INFINITE);
    SetEvent(owned);
    WaitForSingleObject(letGo, INFINITE);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
  });
  WaitForSingleObject(owned, INFINITE);
  const Figures held = Run(path, lines);
  SetEvent(letGo);
  squatter.join();
  DeleteFileW(path.c_str());

  std::printf("%d lines, each written by the calling thread, milliseconds per line\n", lines);
  std::printf("  file free (baseline):     median %.4f, slowest %.3f; all in the file after %.1f ms\n", free.medianMs,
              free.slowestMs, free.writtenAfterMs);
  std::printf("  mutex held by another:    median %.4f, slowest %.3f; all in the file after %.1f ms\n", held.medianMs,
              held.slowestMs, held.writtenAfterMs);
  std::printf("  held against free:        median x%.2f, slowest x%.2f\n", held.medianMs / free.medianMs,
              held.slowestMs / free.slowestMs);
  return 0;
}
