#pragma once
// A page's colour input asks for a colour (PopupWidgetScript's colour binding, from any
// frame's document): the window's colour dialog, only after the player's own input in
// the window, one at a time and not again at once after the last; the answer (the chosen
// value, or nothing for a cancel or a refusal) goes back to the document that asked,
// which gives the input its value and its input and change events. UI thread only.

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class ColourPickers {
 public:
  // After a dialog closes, the next one waits this long: a page that reopens it from
  // its own change handler cannot keep the player in dialogs.
  static constexpr int64_t kGapMs = 300;

  ColourPickers(PageContext& context, PageEvents& events);

 private:
  void OnAsked(const std::string& sessionId, const nlohmann::json& params);
  void Answer(const std::string& sessionId, int contextId, const std::string& chosen);

  PageContext& m_context;
  bool m_open = false;
  int64_t m_closedAt = -kGapMs;
};
