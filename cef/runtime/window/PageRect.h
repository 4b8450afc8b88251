#pragma once
// A rectangle of the page in its CSS pixels, relative to the main frame's viewport, as
// the page's own scripts measure it. The browser's window turns it into its own pixels.

struct PageRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};
