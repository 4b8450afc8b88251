#pragma once
// A browser's page zoom, on CEF's scale (0 is 100 %, each step of 1 multiplies by 1.2).
// The engine offers no browser zoom over DevTools (its zoom keys and Ctrl+wheel reach
// only the page, and emulated device metrics make the screencast's frames smaller rather
// than the page larger), so the zoom is the CSS zoom of every main document's root,
// put in place by a script in the page's own world; the browser keeps the level across
// navigations. This class holds the level and makes the DevTools commands; the page
// session sends them. UI thread only, except the pure StepLevel.

#include <nlohmann/json.hpp>

class PageZoom {
 public:
  static constexpr double kMinFactor = 0.25;
  static constexpr double kMaxFactor = 5.0;

  // The level after one step in (direction > 0) or out from level, on the steps players
  // know from browsers (90 %, 110 %, 125 % ...), within 25 % and 500 %.
  static double StepLevel(double level, int direction);
  static double FactorOf(double level);
  // The level kept within 25 % and 500 %.
  static double Clamp(double level);

  // Page.addScriptToEvaluateOnNewDocument's parameters, for the page's main session.
  static nlohmann::json DocumentScript();

  double Level() const { return m_level; }
  void SetLevel(double level) { m_level = Clamp(level); }
  // Runtime.evaluate's parameters that apply the level (contextId 0: the main world).
  nlohmann::json ApplyCommand(int contextId = 0) const;
  // A new main-frame document starts at 100 %: any other level must be applied to it.
  bool NeedsApply(const nlohmann::json& contextCreatedParams, const std::string& mainFrameId) const;

 private:
  double m_level = 0;
};
