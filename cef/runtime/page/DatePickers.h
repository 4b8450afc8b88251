#pragma once
// A page's date input asks for the client's calendar in place of the engine's picker
// that the player's press opened (PopupWidgetScript's date binding, from any frame's
// document): the window's calendar under the input, only after the player's own input
// in the window and one at a time; the answer (the chosen value, or nothing) goes back
// to the document that asked, which gives the input its value and its input and change
// events. UI thread only.

#include <string>

#include <nlohmann/json.hpp>

#include "cef/runtime/page/PageContext.h"
#include "cef/runtime/page/PageEvents.h"

class DatePickers {
 public:
  // The longest value, min or max a date input has ("275760-09-13T23:59:59.999" and a
  // little room): anything longer is no date input's.
  static constexpr size_t kMaxValueChars = 32;

  DatePickers(PageContext& context, PageEvents& events);

 private:
  void OnAsked(const std::string& sessionId, const nlohmann::json& params);
  void Answer(const std::string& sessionId, int contextId, const std::string& chosen);

  PageContext& m_context;
  bool m_open = false;
};
