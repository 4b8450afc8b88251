/*
 * Listens for calls of the edit menu binding and turns a report from the page's own session into a
 * menu in the browser's window.
 */
#include "cef/runtime/page/EditMenuRequests.h"

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/PageSetUp.h"
#include "cef/runtime/window/EditMenu.h"

EditMenuRequests::EditMenuRequests(PageContext& context, PageEvents& events) : m_context(context) {
  events.OnBinding(PageSetUp::kEditMenuBinding, [this](const std::string& sessionId, const nlohmann::json& params) {
    OnReported(sessionId, params);
  });
}

void EditMenuRequests::OnReported(const std::string& sessionId, const nlohmann::json& params) {
  // Only the page's own session has the observer; its frames report through it.
  if (sessionId != m_context.SessionId()) return;
  const std::optional<EditMenuTarget> target = EditMenu::Parse(JsonFields::String(params, "payload"));
  BrowserWindow* window = m_context.Browser()->Window();
  // Nothing is shown when the payload yields no target or the browser has no window.
  if (target && window) window->ShowEditMenu(*target);
}
