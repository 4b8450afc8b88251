/*
 * Passes a colour input's request to the window's dialog and the chosen value back to the asking
 * document. A refusal and a cancel look alike to the page: both answer null, so the document is
 * not left waiting.
 */
#include "cef/runtime/page/ColourPickers.h"

#include <windows.h>

#include "cef/RuntimeTrace.h"
#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PopupWidgetScript.h"

using nlohmann::json;

ColourPickers::ColourPickers(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PopupWidgetScript::kColourBinding,
                   [this](const std::string& sessionId, const json& params) { OnAsked(sessionId, params); });
}

void ColourPickers::OnAsked(const std::string& sessionId, const json& params) {
  const int contextId = static_cast<int>(JsonFields::Number(params, "executionContextId"));
  BrowserWindow* window = m_context.Browser() ? m_context.Browser()->Window() : nullptr;
  const int64_t now = static_cast<int64_t>(GetTickCount64());
  // The gap runs from the last close: closed at 10000, an ask at 10299 is refused and one at 10300
  // may pass. Starting m_closedAt at -300 lets the first ask through at any tick count.
  if (m_open || !window || !window->HasUserActivation() || now - m_closedAt < kGapMs) {
    RuntimeTrace::Write("colour-picker-refused");
    Answer(sessionId, contextId, std::string());
    return;
  }
  m_open = true;
  LifeToken::Watch alive = m_context.Watch();
  window->AskColour(JsonFields::String(params, "payload"), [this, alive, sessionId, contextId](const std::string& chosen) {
    if (!alive) return;
    m_open = false;
    m_closedAt = static_cast<int64_t>(GetTickCount64());
    Answer(sessionId, contextId, chosen);
  });
}

void ColourPickers::Answer(const std::string& sessionId, int contextId, const std::string& chosen) {
  // An empty choice becomes null; dump quotes and escapes any other, so it enters the expression
  // as one string literal.
  const json value = chosen.empty() ? json() : json(chosen);
  m_context.Send(sessionId, "Runtime.evaluate",
                 {{"expression", "__varnholtColourChosen(" + value.dump() + ")"}, {"contextId", contextId}, {"silent", true}});
}
