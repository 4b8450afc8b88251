/*
 * Works out the sizes, limits and pointer positions that follow from three factors: device, zoom
 * and engine. Css() and Frame() feed the rest, and sides go through CssLength, so metrics, frames
 * and stills agree on one rounded CSS size. Nothing changes after construction.
 */
#include "cef/runtime/page/ViewScale.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// Scales computed as quotients (144 / 96) differ from the same scale given by rounding only.
constexpr double kSlack = 1e-9;

double Positive(double factor) { return std::isfinite(factor) && factor > 0 ? factor : 1.0; }

// Never 0, however small the view: 1 pixel at a scale of 3 rounds to 0 and becomes 1.
int CssLength(int pixels, double css) { return std::max(1, static_cast<int>(std::lround(pixels / css))); }

}  // namespace

ViewScale::ViewScale(double device, double zoom, double engine)
    : m_device(Positive(device)), m_zoom(Positive(zoom)), m_engine(Positive(engine)) {}

double ViewScale::Frame() const { return std::min(Css(), m_engine); }

json ViewScale::Metrics(int width, int height) const {
  return {{"width", CssLength(width, Css())},
          {"height", CssLength(height, Css())},
          {"deviceScaleFactor", Css()},
          {"mobile", false}};
}

json ViewScale::StreamLimits(int width, int height) const {
  if (Frame() >= m_engine - kSlack) return json::object();
  // Built from the rounded CSS size, not the view's: 1000 pixels at 1.5 are 667 CSS pixels, so the
  // limit is 1001.
  return {{"maxWidth", static_cast<int>(std::lround(CssLength(width, Css()) * Frame()))},
          {"maxHeight", static_cast<int>(std::lround(CssLength(height, Css()) * Frame()))}};
}

json ViewScale::StillParams(int width, int height, int quality) const {
  json params = {{"format", "jpeg"}, {"quality", quality}};
  if (Frame() >= Css() - kSlack) return params;
  // With Css() 3 and an engine at 2, a 900 pixel side is 300 CSS pixels; the scale of 2/3 brings
  // the still to 600.
  params["clip"] = {{"x", 0},
                    {"y", 0},
                    {"width", CssLength(width, Css())},
                    {"height", CssLength(height, Css())},
                    {"scale", Frame() / Css()}};
  return params;
}

// The engine takes its factors as floats: what differs by less is the same scale to it.
bool ViewScale::StillKeepsInput() const { return std::fabs(Css() - m_engine) <= 1e-4; }

json ViewScale::ToPage(const std::string& method, const json& params) const {
  const double css = Css();
  // Other methods pass through untouched. At 1.5 an x of 300 becomes 200.
  if (css == 1.0 || (method != "Input.dispatchMouseEvent" && method != "Input.dispatchDragEvent")) return params;
  json scaled = params;
  for (const char* axis : {"x", "y"}) {
    auto it = scaled.find(axis);
    // (-1, -1) says the pointer left the page.
    if (it != scaled.end() && it->is_number() && it->get<double>() >= 0) *it = it->get<double>() / css;
  }
  return scaled;
}
