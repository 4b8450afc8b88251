#pragma once
// The seam between a browser's window and its page in the engine. The protocol side
// implements it, one per browser; the window side calls it on the runtime's UI thread.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/CefKeyboardHandler.h"

class PageChannel {
 public:
  typedef std::function<void(bool ok, const nlohmann::json& result)> Reply;

  virtual ~PageChannel() {}
  // A DevTools command on the page's own session ("Input.dispatchMouseEvent", ...).
  // Returns at once; the reply, when asked for, arrives later on the UI thread.
  virtual void SendPageCommand(const std::string& method, const nlohmann::json& params,
                               Reply reply = nullptr) = 0;
  // A command on one of the page's frames' sessions (as a page's report named it): a
  // cross-site frame's own, or with an empty id the page's.
  virtual void SendFrameCommand(const std::string& sessionId, const std::string& method,
                                const nlohmann::json& params, Reply reply = nullptr) {
    if (sessionId.empty()) SendPageCommand(method, params, std::move(reply));
    else if (reply) reply(false, nlohmann::json());
  }
  // The window's client area now has this size: the page is resized to match.
  virtual void OnViewResized(int width, int height) = 0;
  // The window's screen's scale may have changed (it keeps its size).
  virtual void OnViewScaleChanged() {}
  // The window got or lost the keyboard focus.
  virtual void OnViewFocusChanged(bool focused) { (void)focused; }
  // Shown again after being hidden or minimised: the page repaints its current frame.
  virtual void OnViewShown() = 0;
  // Hidden or minimised (itself or a window it is inside): the page sends no frames.
  virtual void OnViewHidden() = 0;
  // A key in the window before the page gets it: true when the client took it.
  virtual bool OnViewPreKey(const CefKeyEvent& event) {
    (void)event;
    return false;
  }
  // The wheel turned with Ctrl held, in notches (positive away from the user): the page
  // zoom steps in or out instead of the page scrolling. False leaves it to the page.
  virtual bool OnViewZoomWheel(int notches) {
    (void)notches;
    return false;
  }
  // Files the shell dropped on the window, at x, y of its client area (its pixels), by
  // their Windows paths.
  virtual void OnViewFilesDropped(int x, int y, const std::vector<std::wstring>& paths) {
    (void)x, (void)y, (void)paths;
  }
  // The window is being destroyed (WM_DESTROY, as with its parent): the page closes.
  virtual void OnViewDestroyed() = 0;
};
