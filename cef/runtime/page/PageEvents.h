#pragma once
// The events a page's sessions bring, by method, each to the part of the page session
// that registered for it; the others are not ours. A binding's calls (Runtime.bindingCalled)
// go by the binding's name to the part that owns that binding. UI thread only.

#include <functional>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

class PageEvents {
 public:
  typedef std::function<void(const std::string& sessionId, const nlohmann::json& params)> Handler;

  // One handler per method: the first registration of a method holds. Only the methods
  // of HandledEvents are taken: no other reaches the runtime.
  void On(const std::string& method, Handler handler);
  // One handler per binding name, as for methods; params as the event gave them.
  void OnBinding(const std::string& name, Handler handler);
  // False when no part handles method.
  bool Dispatch(const std::string& sessionId, const std::string& method, const nlohmann::json& params) const;

 private:
  std::unordered_map<std::string, Handler> m_handlers;
  std::unordered_map<std::string, Handler> m_bindings;
};
