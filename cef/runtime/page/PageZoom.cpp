#include "cef/runtime/page/PageZoom.h"

#include <algorithm>
#include <cmath>
#include <string>


using nlohmann::json;

namespace {

constexpr double kFactors[] = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                               1.25, 1.5,     1.75, 2.0,    2.5,  3.0, 4.0, 5.0};
constexpr int kFactorCount = sizeof(kFactors) / sizeof(kFactors[0]);
// Levels read back from the engine's scale differ from the steps by rounding only.
constexpr double kLevelTolerance = 0.01;

double LevelOf(double factor) { return std::log(factor) / std::log(1.2); }

}  // namespace

double PageZoom::FactorOf(double level) { return std::pow(1.2, level); }

double PageZoom::Clamp(double level) {
  if (!std::isfinite(level)) return 0;
  return std::min(std::max(level, LevelOf(kMinFactor)), LevelOf(kMaxFactor));
}

double PageZoom::StepLevel(double level, int direction) {
  if (direction > 0) {
    for (double factor : kFactors) {
      if (LevelOf(factor) > level + kLevelTolerance) return LevelOf(factor);
    }
    return LevelOf(kFactors[kFactorCount - 1]);
  }
  for (int i = kFactorCount - 1; i >= 0; --i) {
    if (LevelOf(kFactors[i]) < level - kLevelTolerance) return LevelOf(kFactors[i]);
  }
  return LevelOf(kFactors[0]);
}

json PageZoom::Metrics(int width, int height) const {
  const double factor = Factor();
  const int cssWidth = std::max(1, static_cast<int>(std::lround(width / factor)));
  const int cssHeight = std::max(1, static_cast<int>(std::lround(height / factor)));
  return {{"width", cssWidth}, {"height", cssHeight}, {"deviceScaleFactor", factor}, {"mobile", false}};
}

json PageZoom::ToPage(const std::string& method, const json& params) const {
  const double factor = Factor();
  if (factor == 1.0 || method != "Input.dispatchMouseEvent") return params;
  json scaled = params;
  for (const char* axis : {"x", "y"}) {
    auto it = scaled.find(axis);
    // (-1, -1) says the pointer left the page.
    if (it != scaled.end() && it->is_number() && it->get<double>() >= 0) *it = it->get<double>() / factor;
  }
  return scaled;
}

json PageZoom::StillParams(int width, int height, int quality) const {
  json params = {{"format", "jpeg"}, {"quality", quality}};
  const double factor = Factor();
  if (factor == 1.0) return params;
  // The engine's stills come at device pixels, its frames at CSS pixels: the CSS size.
  const json metrics = Metrics(width, height);
  params["clip"] = {{"x", 0}, {"y", 0}, {"width", metrics["width"]}, {"height", metrics["height"]},
                    {"scale", 1.0 / factor}};
  return params;
}
