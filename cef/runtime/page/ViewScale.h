#pragma once
// A page's CSS pixels against its window's pixels, and what the engine is asked for
// because of it. One CSS pixel is device x zoom window pixels: the window's scale on its
// screen (or what its client says, CefRenderHandler::GetScreenInfo) times the page zoom
// (PageZoom), and the engine draws the page at that many pixels per CSS pixel
// (Emulation.setDeviceMetricsOverride's deviceScaleFactor). Its screencast frames come
// at its own scale (ScreenScale, its start switch) unless asked smaller: a page drawn at
// less asks for frames of exactly its own pixels. Frames are painted enlarged by what is
// left (1 unless zoomed in past the engine's scale: painted 1:1). Pure.

#include <string>

#include <nlohmann/json.hpp>

class ViewScale {
 public:
  // Factors that are no positive numbers count as 1.
  ViewScale(double device, double zoom, double engine);

  // Window pixels per CSS pixel.
  double Css() const { return m_device * m_zoom; }
  // Frame pixels per CSS pixel: the page's own, or the engine's where that is less.
  double Frame() const;
  // Window pixels per frame pixel.
  double Paint() const { return Css() / Frame(); }

  // Emulation.setDeviceMetricsOverride's parameters for a view of width x height pixels:
  // its CSS size, each side its pixels divided by Css() and rounded.
  nlohmann::json Metrics(int width, int height) const;
  // Page.startScreencast's size limits for such a view (maxWidth, maxHeight): the page's
  // own pixels where the engine would give more; none (an empty object) otherwise.
  nlohmann::json StreamLimits(int width, int height) const;
  // Page.captureScreenshot's parameters for a still of such a view at the frames' size (a
  // screenshot comes at the page's own pixels unless clipped and scaled).
  nlohmann::json StillParams(int width, int height, int quality) const;
  // Whether a still leaves the page as it is: to take one of a page drawn at other than
  // its own scale, the engine draws the page at its own scale for the while, and a press
  // given then lands as if the page were at that scale.
  bool StillKeepsInput() const;
  // A page command with the view's pointer position in the page's CSS pixels.
  nlohmann::json ToPage(const std::string& method, const nlohmann::json& params) const;

 private:
  double m_device;
  double m_zoom;
  double m_engine;
};
