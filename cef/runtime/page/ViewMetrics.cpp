#include "cef/runtime/page/ViewMetrics.h"

#include "cef/runtime/base/JsonFields.h"

using nlohmann::json;

ViewMetrics::ViewMetrics(PageContext& context, PageScreencast& screencast)
    : m_context(context), m_screencast(screencast) {}

void ViewMetrics::OnViewResized(int width, int height) {
  if (width <= 0 || height <= 0 || (width == m_viewWidth && height == m_viewHeight)) return;
  m_viewWidth = width;
  m_viewHeight = height;
  FitScreencast();
  if (!m_context.IsAttached()) return;
  // A frame whose surface size changed is dropped by the engine, and a still page sends
  // no other: one still, once the page has its new size.
  Apply(true);
}

void ViewMetrics::SetZoomLevel(double level) {
  m_zoom.SetLevel(level);
  FitScreencast();
  if (BrowserWindow* window = m_context.Browser()->Window()) window->SetPageScale(m_zoom.Factor());
  Apply(true);
}

void ViewMetrics::OnAttached() {
  if (m_viewWidth > 0 && m_viewHeight > 0)
    m_context.Send(m_context.SessionId(), "Emulation.setDeviceMetricsOverride", m_zoom.Metrics(m_viewWidth, m_viewHeight));
}

// Now and then the engine answers a size or zoom given just after a page's start and
// the page keeps its old one (seen under load, until the next change): the page is
// asked what it has, and given it again a few times if it differs.
void ViewMetrics::Apply(bool stillAfter, int attempt) {
  if (!m_context.IsAttached() || m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = m_zoom.Metrics(m_viewWidth, m_viewHeight);
  m_context.Send(m_context.SessionId(), "Emulation.setDeviceMetricsOverride", metrics,
                 [this, metrics, stillAfter, attempt](bool, const json&) {
    if (stillAfter) m_screencast.CaptureStill();
    if (attempt >= kMetricsRetries) return;
    const json probe = {{"expression", "innerWidth + ' ' + innerHeight"}, {"returnByValue", true}};
    m_context.Send(m_context.SessionId(), "Runtime.evaluate", probe,
                   [this, metrics, stillAfter, attempt](bool ok, const json& result) {
      // Not answered (a page in a loop or at a dialog), or a newer size is on its way.
      if (!ok || metrics != m_zoom.Metrics(m_viewWidth, m_viewHeight)) return;
      const std::string expected = std::to_string(static_cast<int>(JsonFields::Number(metrics, "width"))) + " " +
                                   std::to_string(static_cast<int>(JsonFields::Number(metrics, "height")));
      if (JsonFields::String(JsonFields::Object(result, "result"), "value") != expected)
        Apply(stillAfter, attempt + 1);
    });
  });
}

// Frames and stills come at the page's CSS size, which the zoom makes smaller than the view.
void ViewMetrics::FitScreencast() {
  if (m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = m_zoom.Metrics(m_viewWidth, m_viewHeight);
  m_screencast.SetViewSize(static_cast<int>(JsonFields::Number(metrics, "width")),
                           static_cast<int>(JsonFields::Number(metrics, "height")));
  m_screencast.SetStillParams(m_zoom.StillParams(m_viewWidth, m_viewHeight, PageScreencast::kQuality));
}
