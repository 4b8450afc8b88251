/*
 * Subtracts two performance counter readings and divides by the ticks per second; reading it does
 * not restart it.
 */
#pragma once
#include <windows.h>

// Seconds since construction, from the performance counter.
class Stopwatch {
 public:
  Stopwatch() { QueryPerformanceCounter(&m_start); }
  double Seconds() const {
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return static_cast<double>(now.QuadPart - m_start.QuadPart) / static_cast<double>(freq.QuadPart);
  }

 private:
  LARGE_INTEGER m_start;
};
