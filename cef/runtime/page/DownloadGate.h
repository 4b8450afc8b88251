#pragma once
// Which downloads a page may start: as with pop-ups, only one that follows the player's
// own click or key, and at most kBurst at once, then one each kRefillMs. Pure: the caller
// gives the time; one per page.

#include <cstdint>

class DownloadGate {
 public:
  static constexpr int kBurst = 3;
  static constexpr int64_t kRefillMs = 10 * 1000;

  enum class Verdict { Start, NoGesture, OverLimit };

  // A download at nowMs; userInput: the player's click or key came within the activation time.
  Verdict Decide(bool userInput, int64_t nowMs);

 private:
  int m_nTokens = kBurst;
  int64_t m_lastRefillMs = 0;
  bool m_bStarted = false;
};
