#pragma once
// Whether the page's ask for the edit menu follows the player's own right-click in the
// window, and where the menu goes. The page's script cannot be trusted to say either: an
// ask counts only while a right button pressed in this window is held (it waits for the
// release) or shortly after such a release, and the menu goes where that release was,
// never where the page says. One release opens at most one menu. Pure: the window gives
// its messages' times and client points.

#include <cstdint>
#include <optional>

class RightClickGate {
 public:
  // An ask this long after the press or the release still follows it: the page's round
  // trip on a busy machine, and far too short for a page to save a click for later.
  static constexpr uint32_t kFollowMs = 1000;

  struct Point {
    int x = 0;
    int y = 0;
  };
  enum class Verdict { Open, Wait, Refuse };

  // The right button went down in the window.
  void OnPress(uint32_t nowMs);
  // It came up at point (client pixels): a menu that waited for it opens there (the
  // point is returned), otherwise the release is kept for an ask that comes shortly.
  std::optional<Point> OnRelease(Point at, uint32_t nowMs);
  // The page asks for the menu. Open: at At(), now; Wait: at the release to come.
  Verdict OnAsked(uint32_t nowMs);
  // Where an Open verdict puts the menu.
  Point At() const { return m_release.at; }
  // The page is gone, or the window lost the button: nothing waits or is kept.
  void Forget();

 private:
  struct Press {
    uint32_t at = 0;
  };
  struct Release {
    Point at;
    uint32_t time = 0;
  };
  static bool Within(uint32_t since, uint32_t nowMs) { return nowMs - since <= kFollowMs; }

  std::optional<Press> m_press;  // held: no release seen since
  bool m_waiting = false;        // an ask came while the button was held
  bool m_hasRelease = false;     // m_release is unused by a menu
  Release m_release;
};
