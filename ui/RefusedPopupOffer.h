#pragma once
// What the notice of a refused pop-up offers, and when a click on it counts. A newer
// refusal takes the offer's place, but not once the pointer is over the notice: what
// the player reads there is what a click opens. A click counts only once the offer has
// stood unchanged for kSettleMs: a notice that comes up or changes under a click the
// player meant for the game opens nothing. Pure: the caller gives the time.

#include <cstdint>
#include <string>

class RefusedPopupOffer {
 public:
  static constexpr int64_t kSettleMs = 500;

  // A refusal at nowMs offers url: true when it is now the one offered.
  bool Offer(const std::wstring& url, int64_t nowMs);
  // The pointer came over the notice, or left it.
  void SetPointerOver(bool over) { m_bPointerOver = over; }
  bool PointerOver() const { return m_bPointerOver; }
  // The player clicked the notice at nowMs: the address to open (the offer ends), or
  // empty when the click came too soon (the offer stays).
  std::wstring Click(int64_t nowMs);
  // The notice went.
  void Clear();
  const std::wstring& Url() const { return m_strUrl; }

 private:
  std::wstring m_strUrl;
  int64_t m_offeredAtMs = 0;
  bool m_bPointerOver = false;
};
