/*
 * Answers questions about loudness over a span of time from a text log of time and level pairs,
 * whose path comes from SOUND_LEVELS. Each query first waits until the span is safely past, then
 * reads the log afresh. Spans are in the milliseconds NowMs gives.
 */
#include "tests/sound/SoundLevels.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Level {
  long long ms;
  double rms;
};

// The meter's lines from fromMs to toMs.
std::vector<Level> Levels(long long fromMs, long long toMs) {
  std::vector<Level> out;
  const char* path = getenv("SOUND_LEVELS");
  if (!path) return out;
  std::ifstream in(std::string("Z:") + path);
  Level l;
  // Stops at the end or at the first text that isn't a number.
  while (in >> l.ms >> l.rms) {
    if (l.ms >= fromMs && l.ms <= toMs) out.push_back(l);
  }
  return out;
}

// The meter writes a little behind: until then this thread's windows are kept answered.
void WaitPast(long long toMs) {
  // A span ending at 1000 is read from 1300 on.
  while (SoundLevels::NowMs() < toMs + 300) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(10);
  }
}

}  // namespace

bool SoundLevels::Available() { return getenv("SOUND_LEVELS") != nullptr; }

long long SoundLevels::NowMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  ULARGE_INTEGER t;
  t.LowPart = ft.dwLowDateTime;
  t.HighPart = ft.dwHighDateTime;
  // FILETIME counts 100 ns steps from 1601; dividing by 10000 gives milliseconds, and the
  // subtraction moves the start to 1970.
  return static_cast<long long>(t.QuadPart / 10000) - 11644473600000LL;
}

double SoundLevels::Loudest(long long fromMs, long long toMs) {
  WaitPast(toMs);
  // Comes back unchanged when the span has no readings, as does the 2 in Quietest.
  double loudest = -1;
  for (const Level& l : Levels(fromMs, toMs)) loudest = std::max(loudest, l.rms);
  return loudest;
}

double SoundLevels::Quietest(long long fromMs, long long toMs) {
  WaitPast(toMs);
  double quietest = 2;
  for (const Level& l : Levels(fromMs, toMs)) quietest = std::min(quietest, l.rms);
  return quietest;
}

long long SoundLevels::LastAbove(long long fromMs, long long toMs, double level) {
  WaitPast(toMs);
  // Strictly above: 0.5 at 200 and 0.2 at 300 with level 0.2 give 200.
  long long last = -1;
  for (const Level& l : Levels(fromMs, toMs))
    if (l.rms > level) last = l.ms;
  return last;
}
