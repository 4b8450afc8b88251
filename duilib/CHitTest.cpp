/*
 * Sorts a point by precedence: outside the window, then sizing edges, then caption, then client
 * area. A button under the point takes it out of the caption but not out of an edge.
 */
#include "duilib/CHitTest.h"

namespace DuiLib {

LRESULT CHitTest::Classify(const TInput& in) {
  const POINT& pt = in.pt;
  if (pt.x < 0 || pt.y < 0 || pt.x >= in.szClient.cx || pt.y >= in.szClient.cy) return HTNOWHERE;
  // The edges come first, as the system's frame lies outside everything the window shows.
  if (in.bResizable) {
    const RECT& box = in.rcSizeBox;
    bool bLeft = pt.x < box.left;
    bool bRight = pt.x >= in.szClient.cx - box.right;
    bool bTop = pt.y < box.top;
    bool bBottom = pt.y >= in.szClient.cy - box.bottom;
    // Corners precede sides because a corner point satisfies both tests. At width 100 with a right
    // edge of 5, x from 95 to 99 counts as right.
    if (bTop && bLeft) return HTTOPLEFT;
    if (bTop && bRight) return HTTOPRIGHT;
    if (bBottom && bLeft) return HTBOTTOMLEFT;
    if (bBottom && bRight) return HTBOTTOMRIGHT;
    if (bTop) return HTTOP;
    if (bBottom) return HTBOTTOM;
    if (bLeft) return HTLEFT;
    if (bRight) return HTRIGHT;
  }
  const RECT& cap = in.rcCaption;
  if (!in.bOverMouseTarget && pt.x >= cap.left && pt.x < in.szClient.cx - cap.right &&
      pt.y >= cap.top && pt.y < cap.bottom) {
    return HTCAPTION;
  }
  return HTCLIENT;
}

}  // namespace DuiLib
