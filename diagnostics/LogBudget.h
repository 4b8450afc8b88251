#pragma once
// How much the support log takes: a burst of lines and bytes at once, then a steady
// rate of each, so that a flood of lines cannot rotate the player's history away.
// Pure: the caller gives the time.

#include <cstdint>

class LogBudget {
 public:
  struct Limits {
    uint64_t burstLines;
    uint64_t linesPerSecond;
    uint64_t burstBytes;
    uint64_t bytesPerSecond;
  };
  // About 250 of the program's ordinary lines at once, then a few a second: a session
  // writes a few lines a minute.
  static constexpr Limits kDefault = {500, 10, 128 * 1024, 4 * 1024};

  explicit LogBudget(const Limits& limits);

  // True, and taken from the budget, when a line of this many bytes fits at nowMs.
  // A time that goes back counts as no time passed.
  bool Take(uint64_t bytes, int64_t nowMs);

 private:
  void Refill(int64_t nowMs);

  Limits m_limits;
  // In thousandths, so that every millisecond adds its share of a rate.
  uint64_t m_uLineMilli;
  uint64_t m_uByteMilli;
  int64_t m_lastMs = 0;
  bool m_bStarted = false;
};
