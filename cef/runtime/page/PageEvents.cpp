#include "cef/runtime/page/PageEvents.h"

#include "cef/runtime/base/JsonFields.h"
#include "cef/runtime/page/HandledEvents.h"

namespace {
const char kBindingCalled[] = "Runtime.bindingCalled";
}  // namespace

// A method the engine's connection drops would never come: registering it would only
// hide that its handler is dead, in tests as in play.
void PageEvents::On(const std::string& method, Handler handler) {
  if (!HandledEvents::Has(method)) return;
  m_handlers.emplace(method, std::move(handler));
}

void PageEvents::OnBinding(const std::string& name, Handler handler) {
  m_bindings.emplace(name, std::move(handler));
}

bool PageEvents::Dispatch(const std::string& sessionId, const std::string& method,
                          const nlohmann::json& params) const {
  if (method == kBindingCalled) {
    auto binding = m_bindings.find(JsonFields::String(params, "name"));
    if (binding == m_bindings.end()) return false;
    binding->second(sessionId, params);
    return true;
  }
  auto handler = m_handlers.find(method);
  if (handler == m_handlers.end()) return false;
  handler->second(sessionId, params);
  return true;
}
