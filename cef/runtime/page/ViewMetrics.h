#pragma once
// The size and scale the page is given: its window's size in the page's emulated metrics
// at the window's scale and the zoom (ViewScale), the screencast's frames to match, the
// window told how its pixels stand to the page's, and a size the page did not take, or
// that a still undid, given again. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageScreencast.h"
#include "cef/runtime/page/PageZoom.h"
#include "cef/runtime/page/ViewScale.h"

class ViewMetrics {
 public:
  // How often a size or zoom the page did not take is given again.
  static constexpr int kMetricsRetries = 3;

  ViewMetrics(PageContext& context, PageScreencast& screencast);

  // The window's client area now has this size (its scale may have changed with it).
  void OnViewResized(int width, int height);
  // The window's scale, or its client's screen info, may have changed.
  void OnScaleChanged();
  void SetZoomLevel(double level);
  // The page's session is new: it gets the size before it runs.
  void OnAttached();
  // The view's size and zoom to the engine, checked on the page afterwards; stillAfter:
  // the screencast takes a still once the engine has them.
  void Apply(bool stillAfter, int attempt = 0);
  // A page command with the view's pointer position in the page's CSS pixels.
  nlohmann::json ToPage(const std::string& method, const nlohmann::json& params) const {
    return Scale().ToPage(method, params);
  }

 private:
  ViewScale Scale() const;
  // The view's metrics for the engine, with the screen of the view's monitor.
  nlohmann::json PageMetrics() const;
  // The client's device scale factor (CefRenderHandler::GetScreenInfo), else the window's.
  double DeviceScale() const;
  void FitScreencast();

  PageContext& m_context;
  PageScreencast& m_screencast;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  double m_deviceScale = 1.0;
  PageZoom m_zoom;
};
