// Prints the client's own private memory (the engine's processes excluded) with the
// login and game windows open while the 60 fps demo game plays: after each minute, and
// the growth from the first minute to the last. Needs the demo operator site on the
// build's login host:
//   bench_memory.exe [minutes] [client switches...]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "ClientTimer.h"

namespace {

struct Memory {
  double privateMb = -1;
  double peakMb = -1;
  double workingSetMb = -1;
};

Memory Read(HANDLE process) {
  PROCESS_MEMORY_COUNTERS_EX m{};
  m.cb = sizeof(m);
  Memory out;
  if (!GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&m), sizeof(m))) return out;
  // Wine leaves PrivateUsage at zero; the commit charge counts the same private bytes.
  out.privateMb = (m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage) / 1048576.0;
  out.peakMb = m.PeakPagefileUsage / 1048576.0;
  out.workingSetMb = m.WorkingSetSize / 1048576.0;
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int minutes = argc > 1 ? std::max(1, _wtoi(argv[1])) : 10;
  std::wstring args;
  for (int i = 2; i < argc; ++i) args += (args.empty() ? L"" : L" ") + std::wstring(argv[i]);
  const std::wstring exe = BuiltClientPath();

  Memory first, last, atStart;
  std::wstring why;
  MeasureClient(exe, args, &why, [&](HANDLE process) {
    atStart = Read(process);
    std::printf("game page on screen: private %.1f MB, working set %.1f MB\n", atStart.privateMb,
                atStart.workingSetMb);
    for (int minute = 1; minute <= minutes; ++minute) {
      if (WaitForSingleObject(process, 60000) != WAIT_TIMEOUT) {
        why = L"the client ended while the game played";
        return;
      }
      last = Read(process);
      if (minute == 1) first = last;
      std::printf("after %2d min of play: private %.1f MB (peak %.1f MB), working set %.1f MB\n", minute,
                  last.privateMb, last.peakMb, last.workingSetMb);
      std::fflush(stdout);
    }
  });
  if (!why.empty()) {
    std::fwprintf(stderr, L"%ls\n", why.c_str());
    return 1;
  }
  std::printf("private memory after 1 min %.1f MB, after %d min %.1f MB: grew %.1f MB\n", first.privateMb, minutes,
              last.privateMb, last.privateMb - first.privateMb);
  return 0;
}
