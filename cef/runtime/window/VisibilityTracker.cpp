/*
 * Folds both inputs into one flag and reports a change only when it flips.
 */
#include "cef/runtime/window/VisibilityTracker.h"

VisibilityTracker::Change VisibilityTracker::Update(bool visible, bool rootIconic) {
  bool onScreen = visible && !rootIconic;
  if (onScreen == m_bOnScreen) return Change::None;
  m_bOnScreen = onScreen;
  return onScreen ? Change::Shown : Change::Hidden;
}
