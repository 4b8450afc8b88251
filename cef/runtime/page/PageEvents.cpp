#include "cef/runtime/page/PageEvents.h"

#include "cef/runtime/page/HandledEvents.h"

// A method the engine's connection drops would never come: registering it would only
// hide that its handler is dead, in tests as in play.
void PageEvents::On(const std::string& method, Handler handler) {
  if (!HandledEvents::Has(method)) return;
  m_handlers.emplace(method, std::move(handler));
}

bool PageEvents::Dispatch(const std::string& sessionId, const std::string& method,
                          const nlohmann::json& params) const {
  auto handler = m_handlers.find(method);
  if (handler == m_handlers.end()) return false;
  handler->second(sessionId, params);
  return true;
}
