/*
 * Checks a date input's request field by field, opens the window's calendar for it and returns the
 * chosen value to the asking document. The payload comes from the page, so nothing in it reaches
 * the window until its types and sizes have been tested. m_open is held from the question to its
 * answer, and refused requests are answered too, with null.
 */
#include "cef/runtime/page/DatePickers.h"

#include <cmath>

#include "cef/RuntimeTrace.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PopupWidgetScript.h"
#include "cef/runtime/window/DateValue.h"

using nlohmann::json;

namespace {
// A distance from the press farther than this (CSS pixels) is no input's under it.
constexpr double kMaxDistance = 100000;

// Reads a required string of at most 32 bytes. An empty one passes, but a missing one fails the
// whole request; the size is tested before the copy is made.
bool Text(const json& ask, const char* name, std::string* out) {
  const json& v = JsonFields::Field(ask, name);
  if (!v.is_string() || v.get_ref<const std::string&>().size() > DatePickers::kMaxValueChars) return false;
  *out = v.get<std::string>();
  return true;
}
// Accepts distances from -100000 to 100000, both included. out may be written even on failure, so
// it counts only when the result is true.
bool Distance(const json& ask, const char* name, double* out) {
  const json& v = JsonFields::Field(ask, name);
  if (!v.is_number()) return false;
  *out = v.get<double>();
  return std::isfinite(*out) && std::fabs(*out) <= kMaxDistance;
}
}  // namespace

DatePickers::DatePickers(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PopupWidgetScript::kDateBinding,
                   [this](const std::string& sessionId, const json& params) { OnAsked(sessionId, params); });
}

void DatePickers::OnAsked(const std::string& sessionId, const json& params) {
  const int contextId = static_cast<int>(JsonFields::Number(params, "executionContextId"));
  const json ask = json::parse(JsonFields::String(params, "payload"), nullptr, false);
  DateCalendar::Request request;
  std::string type;
  double left = 0, top = 0, bottom = 0;
  const json& step = JsonFields::Field(ask, "step");
  // The tests stop at the first failure, leaving later fields at their defaults; request is used
  // only when all have passed.
  const bool wellFormed = ask.is_object() && Text(ask, "type", &type) && Text(ask, "value", &request.value) &&
                          Text(ask, "min", &request.min) && Text(ask, "max", &request.max) &&
                          Distance(ask, "left", &left) && Distance(ask, "top", &top) &&
                          Distance(ask, "bottom", &bottom) && step.is_number();
  // A well-formed request can still name a type that has no kind, and is then refused like a
  // malformed one.
  const std::optional<DateValue::Kind> kind = wellFormed ? DateValue::KindOf(type) : std::nullopt;
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (!kind || m_open || !window || !window->HasUserActivation()) {
    RuntimeTrace::Write("date-picker-refused");
    Answer(sessionId, contextId, std::string());
    return;
  }
  request.kind = *kind;
  // Only known to be a number here: its sign and size are not tested before it goes to the window.
  request.step = step.get<double>();
  m_open = true;
  LifeToken::Watch alive = m_context.Watch();
  window->AskDate(request, left, top, bottom, [this, alive, sessionId, contextId](const std::string& chosen) {
    if (!alive) return;
    // Freed before the answer is sent, so a request the page makes in response finds the place
    // open.
    m_open = false;
    Answer(sessionId, contextId, chosen);
  });
}

void DatePickers::Answer(const std::string& sessionId, int contextId, const std::string& chosen) {
  // Null tells the document that nothing was chosen; a value goes in as an escaped string literal.
  const json value = chosen.empty() ? json() : json(chosen);
  m_context.Send(sessionId, "Runtime.evaluate",
                 {{"expression", "__varnholtDateChosen(" + value.dump() + ")"}, {"contextId", contextId}, {"silent", true}});
}
