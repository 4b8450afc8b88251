#pragma once
// How both sides of the start-up benchmark tell that a demo page is really on screen,
// not just a first blank frame of it: the login page's orange sign-in button, the game's
// teal ground along its bottom edge. The client is read from the screen, the bare engine
// from its frames, with the same marks.

#include <windows.h>

struct DemoPageMarks {
  // In the login browser's coordinates.
  static constexpr POINT kSignInButton = {434, 253};
  // Rows above the game browser's bottom edge, at its middle.
  static constexpr int kGroundFromBottom = 8;

  static bool IsOrange(COLORREF c) {
    return c != CLR_INVALID && GetRValue(c) > 200 && GetGValue(c) > 90 && GetGValue(c) < 180 &&
           GetBValue(c) < 110;
  }
  static bool IsTeal(COLORREF c) {
    return c != CLR_INVALID && GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > 90 && GetBValue(c) > 70;
  }
};
