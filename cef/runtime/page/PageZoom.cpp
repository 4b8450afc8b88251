/*
 * Converts between zoom levels and factors through powers and logarithms of base 1.2, and walks a
 * fixed ascending table of factors to find the next step. It keeps no state.
 */
#include "cef/runtime/page/PageZoom.h"

#include <algorithm>
#include <cmath>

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

// The level need not be on a step. From 1 (120 %), stepping in gives 125 % (about 1.22) and
// stepping out 110 % (about 0.52). Past either end, the end step comes back.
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
