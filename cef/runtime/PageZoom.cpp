#include "cef/runtime/PageZoom.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cef/runtime/JsonFields.h"

using nlohmann::json;

namespace {

constexpr double kFactors[] = {0.25, 1.0 / 3, 0.5, 2.0 / 3, 0.75, 0.8, 0.9, 1.0, 1.1,
                               1.25, 1.5,     1.75, 2.0,    2.5,  3.0, 4.0, 5.0};
constexpr int kFactorCount = sizeof(kFactors) / sizeof(kFactors[0]);
// Levels read back from the engine's scale differ from the steps by rounding only.
constexpr double kLevelTolerance = 0.01;

double LevelOf(double factor) { return std::log(factor) / std::log(1.2); }

// A style sheet of the page's own document list, so that the page's own styles on its
// root do not undo it; added again if the page replaced the list.
const char kZoomScript[] = R"JS((function () {
  var key = Symbol.for('varnholt.zoom');
  if (window[key]) return;
  var sheet = null, factor = 1;
  function put() {
    if (!sheet) sheet = new CSSStyleSheet();
    sheet.replaceSync(factor === 1 ? '' : ':root { zoom: ' + factor + ' !important; }');
    if (document.adoptedStyleSheets.indexOf(sheet) < 0)
      document.adoptedStyleSheets = document.adoptedStyleSheets.concat([sheet]);
  }
  Object.defineProperty(window, key, {value: function (f) { factor = f; put(); }});
})();)JS";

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

json PageZoom::DocumentScript() { return {{"source", kZoomScript}, {"runImmediately", true}}; }

json PageZoom::ApplyCommand(int contextId) const {
  // Rounded so that 110 % is 1.1 and not 1.0999999.
  const double factor = std::round(FactorOf(m_level) * 10000) / 10000;
  json params = {{"expression", "(self[Symbol.for('varnholt.zoom')] || function () {})(" +
                                    std::to_string(factor) + ")"}};
  if (contextId > 0) params["contextId"] = contextId;
  return params;
}

bool PageZoom::NeedsApply(const json& contextCreatedParams, const std::string& mainFrameId) const {
  if (std::fabs(m_level) < kLevelTolerance) return false;
  const json& context = JsonFields::Object(contextCreatedParams, "context");
  const json& aux = JsonFields::Object(context, "auxData");
  return JsonFields::Bool(aux, "isDefault") && JsonFields::String(aux, "frameId") == mainFrameId;
}
