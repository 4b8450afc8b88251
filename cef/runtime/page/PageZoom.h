#pragma once
// A browser's page zoom, on CEF's scale (0 is 100 %, each step of 1 multiplies by 1.2).
// The engine's own zoom cannot be reached over DevTools (its zoom keys and Ctrl+wheel
// reach only the page), so the zoom is the page's emulated metrics, as a browser's zoom
// looks to a page: at 125 % a view of w x h pixels gives the page w / 1.25 x h / 1.25 CSS
// pixels and a device pixel ratio of 1.25, times the window's own scale (ViewScale).
// The level holds for the browser's life: the metrics stay across navigations. UI thread
// only, except the pure functions.

class PageZoom {
 public:
  static constexpr double kMinFactor = 0.25;
  static constexpr double kMaxFactor = 5.0;

  // The level after one step in (direction > 0) or out from level, on the steps players
  // know from browsers (90 %, 110 %, 125 % ...), within 25 % and 500 %.
  static double StepLevel(double level, int direction);
  static double FactorOf(double level);
  // The level kept within 25 % and 500 %; 0 for a level that is no number.
  static double Clamp(double level);

  double Level() const { return m_level; }
  void SetLevel(double level) { m_level = Clamp(level); }
  double Factor() const { return FactorOf(m_level); }

 private:
  double m_level = 0;
};
