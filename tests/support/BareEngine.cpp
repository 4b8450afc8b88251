#include "tests/support/BareEngine.h"

#include "cef/runtime/engine/ProfileDirectory.h"

BareEngine::~BareEngine() {
  if (!m_connection) return;
  Call("", "Browser.close", nlohmann::json::object());
  m_connection->CloseSending();
  m_connection->WaitClosed(10000);
  // Its temporary profile goes with it, as the runtime's does: left behind, the next
  // start of the runtime would have it to sweep away.
  if (m_engine.WaitUntilGone(10000) && m_engine.TemporaryProfile()) ProfileDirectory::RemoveTree(m_engine.ProfileDir());
}

bool BareEngine::Start(const std::vector<std::wstring>& switches, std::wstring* why, double deviceScale) {
  m_deviceScale = deviceScale;
  EngineProcess::Options options;
  options.deviceScale = deviceScale;
  options.locale = L"zh-CN";
  options.ourSwitches = switches;  // a temporary profile: cachePath stays empty
  if (!m_engine.Start(options, why)) return false;
  // Replies and events are handled on the reader thread itself: nothing here blocks it.
  auto connection = std::make_shared<DevToolsConnection>([](std::function<void()> task, size_t, bool) {
    task();
    return true;
  });
  if (!connection->Open(m_engine.TakeTransport())) {
    *why = L"the engine has no DevTools pipe";
    return false;
  }
  m_connection = connection;
  // The connection acknowledges every frame itself, as it arrives.
  connection->Start([this](const nlohmann::json& m) { m_events.Post(m); }, [] {});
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
       {{"width", width}, {"height", height}, {"deviceScaleFactor", m_deviceScale}, {"mobile", false}});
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
