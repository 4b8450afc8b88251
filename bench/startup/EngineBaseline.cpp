#include "EngineBaseline.h"

#include "tests/support/Stopwatch.h"
#include "tests/support/DevToolsWaiter.h"
#include "cef/CefString.h"
#include "cef/runtime/DevToolsConnection.h"
#include "cef/runtime/EngineProcess.h"

namespace {
bool IsEvent(const nlohmann::json& m, const char* method) { return DevToolsWaiter::IsEvent(m, method); }
nlohmann::json Call(DevToolsConnection& conn, const std::string& session, const char* method,
                    const nlohmann::json& params) {
  return DevToolsWaiter::Call(conn, session, method, params);
}
}  // namespace

StartupTimes MeasureEngine(const std::wstring& loginUrl, const std::vector<std::wstring>& switches,
                           std::wstring* why) {
  StartupTimes t;
  Stopwatch clock;
  EngineProcess engine;
  EngineProcess::Options opts;
  opts.locale = L"zh-CN";
  opts.ourSwitches = switches;  // a temporary profile: cachePath stays empty
  if (!engine.Start(opts, why)) return t;

  // Replies and events are handled on the reader thread itself: nothing here blocks it.
  auto conn = std::make_shared<DevToolsConnection>([](std::function<void()> task) { task(); });
  std::string err;
  if (!conn->Open(engine.Port(), engine.WebSocketPath(), &err)) {
    *why = CefString(err).ToWString();
    return t;
  }
  DevToolsWaiter events;
  conn->Start([&](const nlohmann::json& m) {
    if (IsEvent(m, "Page.screencastFrame")) {
      conn->Send(m.value("sessionId", std::string()), "Page.screencastFrameAck",
                 {{"sessionId", m["params"].value("sessionId", 0)}});
    }
    events.Post(m);
  }, [] {});

  const std::string url = CefString(loginUrl).ToString();
  nlohmann::json target = Call(*conn, "", "Target.createTarget", {{"url", "about:blank"}});
  nlohmann::json attached = Call(*conn, "", "Target.attachToTarget",
                                 {{"targetId", target.value("targetId", "")}, {"flatten", true}});
  const std::string session = attached.value("sessionId", "");
  Call(*conn, session, "Page.enable", nlohmann::json::object());
  Call(*conn, session, "Emulation.setDeviceMetricsOverride",
       {{"width", 600}, {"height", 380}, {"deviceScaleFactor", 1}, {"mobile", false}});
  size_t mark = events.Count();
  Call(*conn, session, "Page.navigate", {{"url", url}});
  // The screencast starts once the page has committed: during a navigation it fails.
  int nav = events.WaitFor(mark, [](const nlohmann::json& m) { return IsEvent(m, "Page.frameNavigated"); });
  Call(*conn, session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  if (nav >= 0 && events.WaitFor(nav, [](const nlohmann::json& m) {
        return IsEvent(m, "Page.screencastFrame");
      }) >= 0)
    t.loginFirstFrame = clock.Seconds();

  // Sign in as the page's own form does, then wait for the game page's first frame,
  // at the game browser's size.
  Call(*conn, session, "Emulation.setDeviceMetricsOverride",
       {{"width", 1437}, {"height", 866}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Stopwatch signIn;
  mark = events.Count();
  Call(*conn, session, "Runtime.evaluate",
       {{"expression",
         "document.getElementById('account').value='bench';"
         "document.getElementById('password').value='secret';"
         "document.querySelector('form').submit();"}});
  int game = events.WaitFor(mark, [](const nlohmann::json& m) {
    return IsEvent(m, "Page.frameNavigated") &&
           m["params"]["frame"].value("url", std::string()).find("client=") != std::string::npos;
  });
  // A cross-document navigation may swap the page's process: screencast again.
  Call(*conn, session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  if (game >= 0 && events.WaitFor(game, [](const nlohmann::json& m) {
        return IsEvent(m, "Page.screencastFrame");
      }) >= 0)
    t.gameFirstFrame = signIn.Seconds();

  Call(*conn, "", "Browser.close", nlohmann::json::object());
  conn->WaitClosed(10000);
  engine.WaitUntilGone(10000);
  return t;
}
