#include "cef/runtime/page/PageEvents.h"

void PageEvents::On(const std::string& method, Handler handler) {
  m_handlers.emplace(method, std::move(handler));
}

bool PageEvents::Dispatch(const std::string& sessionId, const std::string& method,
                          const nlohmann::json& params) const {
  auto handler = m_handlers.find(method);
  if (handler == m_handlers.end()) return false;
  handler->second(sessionId, params);
  return true;
}
