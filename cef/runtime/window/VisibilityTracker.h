#pragma once
// Whether a page's window is on screen, told once per change. A child window hears
// nothing when its parent is hidden or minimised, so its window looks (on a timer, when
// painted, when it is shown or moved) and gives what it saw here. No platform calls; one
// per window, on its thread.

class VisibilityTracker {
 public:
  enum class Change { None, Shown, Hidden };

  // visible: IsWindowVisible (the window and every parent shown); rootIconic: the window
  // it is inside is minimised.
  Change Update(bool visible, bool rootIconic);
  bool IsOnScreen() const { return m_bOnScreen; }

 private:
  bool m_bOnScreen = true;  // what was last told: a page starts out shown
};
