#pragma once
// A page of small coloured Chinese text (12 px, red, green, yellow and blue on a dark
// panel, as game interfaces draw it): the content a 4:2:0 JPEG smears most. As a data:
// address, for tests and benchmarks alike.
//   window.varnholtChange() changes one line's number once (a page that moved, then
//   stood still); window.varnholtMove(true) moves its text on every animation frame
//   until window.varnholtMove(false).

#include <string>

class TextPanelPage {
 public:
  // moving: the text moves from the start.
  static std::string Address(bool moving = false);
};
