#pragma once
// Where the page side sends its DevTools commands; the engine's connection in the
// runtime, a recorder in tests.

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

class ProtocolSender {
 public:
  // ok false: the engine answered with an error (result holds it) or is gone.
  typedef std::function<void(bool ok, const nlohmann::json& result)> Reply;

  virtual ~ProtocolSender() {}
  // sessionId empty: the browser-wide session. The reply, if any, runs on the UI thread.
  virtual void Send(const std::string& sessionId, const std::string& method,
                    const nlohmann::json& params, Reply reply = nullptr) = 0;
};
