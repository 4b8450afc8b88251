#pragma once
// Which pop-ups of a page may reach the system's browser: only one that the user asked
// for with a click or a key (a page cannot open windows on its own), and at most kBurst
// of those at once per browser, then one every kRefillMs. A player opens a link or two
// at a time (a double click makes two); a page that opens a window on every click in
// the game cannot bury the player under them. Pure: the caller gives the time.

#include <cstdint>
#include <map>

#include "browser/TokenBucket.h"

class PopupGate {
 public:
  static constexpr int kBurst = 3;
  static constexpr int64_t kRefillMs = 10 * 1000;

  enum class Verdict { Open, NoGesture, OverLimit };

  // A pop-up of the browser with this identifier at nowMs.
  Verdict Decide(int browserId, bool userGesture, int64_t nowMs);
  // The browser is gone: its count goes too.
  void Forget(int browserId);

 private:
  std::map<int, TokenBucket> m_buckets;  // by browser identifier
};
