/*
 * Turns a document's report of its field's suggestions into a list shown by the browser window,
 * and sends the player's choice back into that document. A report reaches OnReported through the
 * binding registered in the constructor; its JSON is checked and cut to size before the window
 * sees it. The session and context of the last list shown are kept, so an empty report hides the
 * list only when it comes from that same document.
 */
#include "cef/runtime/page/SuggestionRequests.h"

#include <cmath>

#include "cef/CefString.h"
#include "cef/RuntimeTrace.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PopupWidgetScript.h"

using nlohmann::json;

namespace {
constexpr double kMaxDistance = 100000;  // CSS pixels: no field's place is farther

// Cuts twice: first to 1024 bytes, so a huge string is not widened whole, then to 256 wide
// characters. A sequence split at byte 1024 lies past the characters kept.
std::wstring Bounded(const json& v) {
  if (!v.is_string()) return std::wstring();
  const std::string& text = v.get_ref<const std::string&>();
  return CefString::Utf8ToWide(text.size() > SuggestionRequests::kMaxItemChars * 4
                                   ? text.substr(0, SuggestionRequests::kMaxItemChars * 4)
                                   : text)
      .substr(0, SuggestionRequests::kMaxItemChars);
}
// May write out even when it returns false; the caller then shows nothing, so the value goes
// unused.
bool Number(const json& place, const char* name, double* out) {
  const json& v = JsonFields::Field(place, name);
  if (!v.is_number()) return false;
  *out = v.get<double>();
  return std::isfinite(*out) && std::fabs(*out) <= kMaxDistance;
}
}  // namespace

SuggestionRequests::SuggestionRequests(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PopupWidgetScript::kSuggestionsBinding,
                   [this](const std::string& sessionId, const json& params) { OnReported(sessionId, params); });
}

void SuggestionRequests::OnReported(const std::string& sessionId, const json& params) {
  const int contextId = static_cast<int>(JsonFields::Number(params, "executionContextId"));
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  if (!window) return;
  const std::string& payload = JsonFields::String(params, "payload");
  // Parsing without exceptions: bad text gives a discarded value instead of a throw.
  const json report = payload.size() <= kMaxPayloadChars ? json::parse(payload, nullptr, false) : json();
  const json& list = JsonFields::Field(report, "items");
  const json& where = JsonFields::Field(report, "place");
  std::vector<SuggestionList::Item> items;
  SuggestionList::Place place;
  const bool placed = where.is_object() && Number(where, "left", &place.left) && Number(where, "top", &place.top) &&
                      Number(where, "bottom", &place.bottom) && Number(where, "width", &place.width);
  place.fromPress = JsonFields::Field(where, "fromPress") == true;
  // Without a usable place the items stay empty, and the report is handled as an empty one.
  if (list.is_array() && placed) {
    for (const json& item : list) {
      if (items.size() == kMaxItems) break;
      if (!item.is_array() || item.size() != 2) continue;
      SuggestionList::Item entry = {Bounded(item[0]), Bounded(item[1])};
      if (!entry.value.empty()) items.push_back(std::move(entry));
    }
  }
  // Both must match, as a context id alone can recur in another session.
  const bool mine = sessionId == m_shownSession && contextId == m_shownContext;
  if (items.empty()) {
    if (mine) window->HideSuggestions();
    return;
  }
  // What the player typed shows them: a page cannot pop a list up by itself.
  if (!window->HasUserActivation()) {
    RuntimeTrace::Write("suggestions-refused");
    return;
  }
  m_shownSession = sessionId;
  m_shownContext = contextId;
  // The window may call back after this object is gone, so the watch is tested before any member
  // is touched.
  LifeToken::Watch alive = m_context.Watch();
  window->ShowSuggestions(items, place, [this, alive, sessionId, contextId](const std::wstring& chosen) {
    if (!alive) return;
    // Dumping the choice as JSON quotes and escapes it, so its own quotes cannot end the script's
    // string.
    m_context.Send(sessionId, "Runtime.evaluate",
                   {{"expression", "__varnholtSuggestionChosen(" + json(CefString::WideToUtf8(chosen)).dump() + ")"},
                    {"contextId", contextId},
                    {"silent", true}});
  });
}
