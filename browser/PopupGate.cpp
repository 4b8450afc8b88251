#include "browser/PopupGate.h"

PopupGate::Verdict PopupGate::Decide(int browserId, bool userGesture, int64_t nowMs) {
  // Without a gesture nothing is counted: a page's own attempts never use up the player's.
  if (!userGesture) return Verdict::NoGesture;
  auto it = m_buckets.find(browserId);
  if (it == m_buckets.end()) it = m_buckets.emplace(browserId, TokenBucket(kBurst, kRefillMs)).first;
  return it->second.Take(nowMs) ? Verdict::Open : Verdict::OverLimit;
}

void PopupGate::Forget(int browserId) { m_buckets.erase(browserId); }
