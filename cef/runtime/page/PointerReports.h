#pragma once
// What the page shows under the pointer, reported by an observer in every frame of the
// page (cross-site frames' sessions too): the computed CSS cursor there, as the page's
// own handlers have just left it, and the tip (the title of the element there, or an
// SVG element's <title>). A frame reports on the player's moves, presses and wheel, and
// a few times a second while the pointer rests on it, and only what changed; the
// browser's window shows it. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class PointerReports {
 public:
  // The binding, in the observer's world: JSON text {cursor, tip, frame (its address)}.
  static const char kBinding[];
  // Longer reports are not the page's cursor and tip (the script keeps within them).
  static constexpr size_t kMaxCursorChars = 1500 * 1024;
  static constexpr size_t kMaxTipChars = 1024;
  static constexpr size_t kMaxAddressChars = 8192;

  // The observer, for Page.addScriptToEvaluateOnNewDocument in the observer's world.
  static const char* Script();

  PointerReports(PageContext& context, PageEvents& events);

 private:
  void OnReported(const std::string& sessionId, const nlohmann::json& params);

  PageContext& m_context;
};
