#pragma once
// A browser's page zoom, on CEF's scale (0 is 100 %, each step of 1 multiplies by 1.2).
// The engine's own zoom cannot be reached over DevTools (its zoom keys and Ctrl+wheel
// reach only the page), so the zoom is the page's emulated metrics, as a browser's zoom
// looks to a page: at 125 % a view of w x h pixels gives the page w / 1.25 x h / 1.25 CSS
// pixels and a device pixel ratio of 1.25. The engine's screencast frames come at the
// CSS size and are painted enlarged by the zoom; pointer positions are divided by it.
// The level holds for the browser's life: the metrics stay across navigations. UI thread
// only, except the pure functions.

#include <string>

#include <nlohmann/json.hpp>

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
  // Emulation.setDeviceMetricsOverride's parameters for a view of width x height pixels.
  nlohmann::json Metrics(int width, int height) const;
  // A page command with the view's pointer position in the page's CSS pixels.
  nlohmann::json ToPage(const std::string& method, const nlohmann::json& params) const;
  // Page.captureScreenshot's parameters for a still of a view of width x height pixels,
  // at the size of the screencast's frames.
  nlohmann::json StillParams(int width, int height, int quality) const;

 private:
  double m_level = 0;
};
