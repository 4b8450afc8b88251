#include "cef/runtime/page/ViewMetrics.h"

#include <cmath>

#include "cef/CefClient.h"
#include "cef/CefRenderHandler.h"
#include "cef/runtime/base/JsonFields.h"

using nlohmann::json;

namespace {
// A client's factor comes as a float: 1.2 would reach the page as 1.2000000476837158.
constexpr double kScaleDigits = 1e6;
}  // namespace

ViewMetrics::ViewMetrics(PageContext& context, PageScreencast& screencast)
    : m_context(context), m_screencast(screencast) {
  // Given again at once, or the page would keep the size or scale of before until the
  // next change, and take presses as if it had it.
  m_screencast.SetMetricsUndone([this] { Apply(false); });
}

void ViewMetrics::OnViewResized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  const double device = DeviceScale();
  if (width == m_viewWidth && height == m_viewHeight && device == m_deviceScale) return;
  m_viewWidth = width;
  m_viewHeight = height;
  m_deviceScale = device;
  FitScreencast();
  if (!m_context.IsAttached()) return;
  // A frame whose surface size changed is dropped by the engine, and a still page sends
  // no other: one still, once the page has its new size.
  Apply(true);
}

void ViewMetrics::OnScaleChanged() {
  const double device = DeviceScale();
  if (device == m_deviceScale) return;
  m_deviceScale = device;
  FitScreencast();
  Apply(true);
}

void ViewMetrics::SetZoomLevel(double level) {
  m_zoom.SetLevel(level);
  FitScreencast();
  Apply(true);
}

void ViewMetrics::OnAttached() {
  if (m_viewWidth <= 0 || m_viewHeight <= 0) return;
  m_context.Send(m_context.SessionId(), "Emulation.setDeviceMetricsOverride", PageMetrics());
  m_screencast.OnMetricsSent();
}

// The page measures the screen its window is on (screen.width and height), in its CSS
// pixels as it measures its view: a page in full screen finds its view as large as the
// screen. The engine's own screen is a headless one of its start size.
json ViewMetrics::PageMetrics() const {
  const ViewScale scale = Scale();
  json metrics = scale.Metrics(m_viewWidth, m_viewHeight);
  BrowserWindow* window = m_context.Browser()->Window();
  const HWND hwnd = window ? window->GetHWND() : nullptr;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (hwnd && GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
    const double css = JsonFields::Number(metrics, "deviceScaleFactor", 1.0);
    metrics["screenWidth"] = std::lround((monitor.rcMonitor.right - monitor.rcMonitor.left) / css);
    metrics["screenHeight"] = std::lround((monitor.rcMonitor.bottom - monitor.rcMonitor.top) / css);
  }
  return metrics;
}

ViewScale ViewMetrics::Scale() const {
  return ViewScale(m_deviceScale, m_zoom.Factor(), m_context.Host() ? m_context.Host()->EngineScale() : 1.0);
}

double ViewMetrics::DeviceScale() const {
  if (CefRefPtr<CefRenderHandler> render = m_context.Handler(&CefClient::GetRenderHandler)) {
    CefScreenInfo info;
    if (render->GetScreenInfo(m_context.Browser()->AsBrowser(), info) && info.device_scale_factor > 0)
      return std::round(info.device_scale_factor * kScaleDigits) / kScaleDigits;
  }
  BrowserWindow* window = m_context.Browser()->Window();
  return window ? window->Scale() : 1.0;
}

// Now and then the engine answers a size or zoom given just after a page's start and
// the page keeps its old one (seen under load, until the next change): the page is
// asked what it has, and given it again a few times if it differs.
void ViewMetrics::Apply(bool stillAfter, int attempt) {
  if (!m_context.IsAttached() || m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = PageMetrics();
  m_context.Send(m_context.SessionId(), "Emulation.setDeviceMetricsOverride", metrics,
                 [this, metrics, stillAfter, attempt](bool, const json&) {
    if (stillAfter) m_screencast.CaptureStill();
    if (attempt >= kMetricsRetries) return;
    const json probe = {{"expression", "innerWidth + ' ' + innerHeight"}, {"returnByValue", true}};
    m_context.Send(m_context.SessionId(), "Runtime.evaluate", probe,
                   [this, metrics, stillAfter, attempt](bool ok, const json& result) {
      // Not answered (a page in a loop or at a dialog), or a newer size is on its way.
      if (!ok || metrics != PageMetrics()) return;
      const std::string expected = std::to_string(static_cast<int>(JsonFields::Number(metrics, "width"))) + " " +
                                   std::to_string(static_cast<int>(JsonFields::Number(metrics, "height")));
      if (JsonFields::String(JsonFields::Object(result, "result"), "value") != expected)
        Apply(stillAfter, attempt + 1);
    });
  });
  m_screencast.OnMetricsSent();
}

// Frames and stills come at the page's pixels where the engine has as many, else at the
// engine's, and the window paints them enlarged by what is left.
void ViewMetrics::FitScreencast() {
  const ViewScale scale = Scale();
  if (BrowserWindow* window = m_context.Browser()->Window()) window->SetPageScale(scale.Css(), scale.Paint());
  if (m_viewWidth <= 0 || m_viewHeight <= 0) return;
  const json metrics = scale.Metrics(m_viewWidth, m_viewHeight);
  m_screencast.SetViewSize(static_cast<int>(JsonFields::Number(metrics, "width")),
                           static_cast<int>(JsonFields::Number(metrics, "height")));
  m_screencast.SetStillParams(scale.StillParams(m_viewWidth, m_viewHeight, PageScreencast::kQuality));
  m_screencast.SetLosslessRefresh(scale.StillKeepsInput());
  m_screencast.SetFrameLimits(scale.StreamLimits(m_viewWidth, m_viewHeight));
}
