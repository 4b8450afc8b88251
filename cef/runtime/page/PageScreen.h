#pragma once
// A screen of the page's own at the page's scale. The engine draws each page at the scale
// of the screen its window is on; a page asked (Emulation.setDeviceMetricsOverride) for
// another scale than its screen's is drawn at the screen's and resampled, in its frames
// and its stills alike, and a still draws it anew at the screen's scale for the while.
// So a page drawn at other than the engine's own scale (the game window made smaller to
// fit, a zoomed page) gets a screen of its own at its scale (Emulation.addScreen, later
// Emulation.updateScreen), far to the right of the engine's own, and its window is moved
// there (Browser.setWindowBounds): its pictures are then the engine's own at its scale.
// An engine without screens of its own refuses the first: the page stays where it is.
// UI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "cef/runtime/page/PageContext.h"

class PageScreen {
 public:
  // Where the pages' screens begin, and each one's width (device-independent pixels):
  // past any real desktop, each page's apart from the others'.
  static constexpr int kFirstLeft = 32768;
  static constexpr int kSpacing = 8192;

  enum class State { None, Asked, OnOwn, Refused };

  explicit PageScreen(PageContext& context);
  PageScreen(const PageScreen&) = delete;
  PageScreen& operator=(const PageScreen&) = delete;

  // The page is to be drawn at scale (its window's pixels per CSS pixel) on a screen of
  // width x height pixels, in a window of cssWidth x cssHeight. done runs once the page's window is on a screen at scale
  // (true), or when the engine has none to give (false); not when the page went meanwhile
  // or a newer scale was asked.
  void DrawAt(double scale, int width, int height, int cssWidth, int cssHeight, std::function<void(bool)> done);
  // The page is closing: its screen goes first (a page opened next would be put beside
  // the last window, on it).
  void Remove();
  // The page's session is new: its window is moved to its screen again when next asked.
  void OnAttached();
  State GetState() const { return m_state; }
  // The scale the page's own screen is at (0 while it has none).
  double Scale() const { return m_state == State::OnOwn ? m_scale : 0; }
  // Whether the page is drawn at scale by the engine itself (on its own screen at it).
  bool DrawsAt(double scale) const;

 private:
  // The page's window (Browser.getWindowForTarget, once a target) onto its screen.
  void MoveWindow(unsigned ask, std::function<void(bool)> done);
  void PlaceWindow(unsigned ask, std::function<void(bool)> done);

  PageContext& m_context;
  State m_state = State::None;
  std::string m_screenId;
  int m_left = 0, m_top = 0;  // the screen's origin, as the engine gives it
  int m_windowWidth = 0, m_windowHeight = 0;
  int64_t m_windowId = 0;
  const void* m_screenSender = nullptr;  // the engine the screen is in
  double m_scale = 0;         // asked of the screen
  unsigned m_asks = 0;        // a reply to an older ask is void
  bool m_bWindowPlaced = false;
};
