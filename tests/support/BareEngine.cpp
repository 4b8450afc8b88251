#include "tests/support/BareEngine.h"

#include "cef/CefString.h"

BareEngine::~BareEngine() {
  if (!m_connection) return;
  Call("", "Browser.close", nlohmann::json::object());
  m_connection->WaitClosed(10000);
  m_engine.WaitUntilGone(10000);
}

bool BareEngine::Start(const std::vector<std::wstring>& switches, std::wstring* why) {
  EngineProcess::Options options;
  options.locale = L"zh-CN";
  options.ourSwitches = switches;  // a temporary profile: cachePath stays empty
  if (!m_engine.Start(options, why)) return false;
  // Replies and events are handled on the reader thread itself: nothing here blocks it.
  auto connection = std::make_shared<DevToolsConnection>([](std::function<void()> task) { task(); });
  std::string error;
  if (!connection->Open(m_engine.Port(), m_engine.WebSocketPath(), &error)) {
    *why = CefString(error).ToWString();
    return false;
  }
  m_connection = connection;
  DevToolsConnection* raw = connection.get();
  connection->Start(
      [this, raw](const nlohmann::json& m) {
        if (DevToolsWaiter::IsEvent(m, "Page.screencastFrame"))
          raw->Send(m.value("sessionId", std::string()), "Page.screencastFrameAck",
                    {{"sessionId", m["params"].value("sessionId", 0)}});
        m_events.Post(m);
      },
      [] {});
  return true;
}

std::string BareEngine::OpenPage(int width, int height) {
  nlohmann::json target = Call("", "Target.createTarget", {{"url", "about:blank"}});
  std::string session =
      Call("", "Target.attachToTarget", {{"targetId", target.value("targetId", "")}, {"flatten", true}})
          .value("sessionId", "");
  if (session.empty()) return session;
  Call(session, "Page.enable", nlohmann::json::object());
  Call(session, "Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  return session;
}

nlohmann::json BareEngine::Call(const std::string& session, const std::string& method,
                                const nlohmann::json& params) {
  if (!m_connection) return nlohmann::json();
  return DevToolsWaiter::Call(*m_connection, session, method, params);
}

void BareEngine::Send(const std::string& session, const std::string& method, const nlohmann::json& params) {
  if (m_connection) m_connection->Send(session, method, params);
}
