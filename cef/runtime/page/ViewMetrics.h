#pragma once
// The size and zoom the page is given: its window's size in the page's emulated metrics
// (see PageZoom), the screencast's frame size to match, and a size the page did not take
// given again. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageScreencast.h"
#include "cef/runtime/page/PageZoom.h"

class ViewMetrics {
 public:
  // How often a size or zoom the page did not take is given again.
  static constexpr int kMetricsRetries = 3;

  ViewMetrics(PageContext& context, PageScreencast& screencast);

  // The window's client area now has this size.
  void OnViewResized(int width, int height);
  void SetZoomLevel(double level);
  // The page's session is new: it gets the size before it runs.
  void OnAttached();
  // The view's size and zoom to the engine, checked on the page afterwards; stillAfter:
  // the screencast takes a still once the engine has them.
  void Apply(bool stillAfter, int attempt = 0);
  // A page command with the view's pointer position in the page's CSS pixels.
  nlohmann::json ToPage(const std::string& method, const nlohmann::json& params) const {
    return m_zoom.ToPage(method, params);
  }

 private:
  void FitScreencast();

  PageContext& m_context;
  PageScreencast& m_screencast;
  int m_viewWidth = 0;
  int m_viewHeight = 0;
  PageZoom m_zoom;
};
