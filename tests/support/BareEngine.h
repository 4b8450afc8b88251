#pragma once
// A fresh headless engine driven directly over DevTools, with none of the runtime's
// windows between: the baseline the benchmarks measure the client against. Screencast
// frames are acknowledged as they come; every message is kept for waiting on.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cef/runtime/engine/EngineProcess.h"
#include "cef/runtime/protocol/DevToolsConnection.h"
#include "tests/support/DevToolsWaiter.h"

class BareEngine {
 public:
  BareEngine() {}
  ~BareEngine();  // closes the engine and waits for it
  BareEngine(const BareEngine&) = delete;
  BareEngine& operator=(const BareEngine&) = delete;

  // switches as a user gives them to the program (the demo site's certificate hash...);
  // deviceScale: device pixels per CSS pixel of its screen and of every page it opens.
  bool Start(const std::vector<std::wstring>& switches, std::wstring* why, double deviceScale = 1.0);
  // A new page of the given view size (in CSS pixels) with its Page domain enabled; its
  // session, or empty.
  std::string OpenPage(int width, int height);
  // The command's result, or null when it failed or timed out.
  nlohmann::json Call(const std::string& session, const std::string& method, const nlohmann::json& params);
  void Send(const std::string& session, const std::string& method, const nlohmann::json& params);
  DevToolsWaiter& Events() { return m_events; }

 private:
  EngineProcess m_engine;
  std::shared_ptr<DevToolsConnection> m_connection;
  DevToolsWaiter m_events;
  double m_deviceScale = 1.0;
};
