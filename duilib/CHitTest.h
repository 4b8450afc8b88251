#pragma once
// Where a point of a frameless window lies: a sizing edge or corner, the caption band or
// the client area. Pure arithmetic on client coordinates.
#include <windows.h>

namespace DuiLib {

class CHitTest {
 public:
  struct TInput {
    SIZE szClient = {0, 0};
    POINT pt = {0, 0};               // client coordinates
    RECT rcCaption = {0, 0, 0, 0};   // insets: (left, top) to (width - right, bottom)
    RECT rcSizeBox = {0, 0, 0, 0};   // edge widths
    bool bResizable = false;         // a sizing frame style and not maximised
    bool bOverMouseTarget = false;   // a button is under the point
  };

  // HTLEFT ... HTBOTTOMRIGHT, HTCAPTION, HTCLIENT, or HTNOWHERE outside the window.
  static LRESULT Classify(const TInput& in);
};

}  // namespace DuiLib
