#include "EngineBaseline.h"

#include "cef/CefString.h"
#include "tests/support/BareEngine.h"
#include "tests/support/Stopwatch.h"

namespace {
bool IsEvent(const nlohmann::json& m, const char* method) { return DevToolsWaiter::IsEvent(m, method); }
}  // namespace

StartupTimes MeasureEngine(const std::wstring& loginUrl, const std::vector<std::wstring>& switches,
                           std::wstring* why) {
  StartupTimes t;
  Stopwatch clock;
  BareEngine engine;
  if (!engine.Start(switches, why)) return t;
  DevToolsWaiter& events = engine.Events();
  auto Call = [&engine](const std::string& session, const char* method, const nlohmann::json& params) {
    return engine.Call(session, method, params);
  };

  const std::string url = CefString(loginUrl).ToString();
  const std::string session = engine.OpenPage(600, 380);
  size_t mark = events.Count();
  Call(session, "Page.navigate", {{"url", url}});
  // The screencast starts once the page has committed: during a navigation it fails.
  int nav = events.WaitFor(mark, [](const nlohmann::json& m) { return IsEvent(m, "Page.frameNavigated"); });
  Call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  if (nav >= 0 && events.WaitFor(nav, [](const nlohmann::json& m) {
        return IsEvent(m, "Page.screencastFrame");
      }) >= 0)
    t.loginFirstFrame = clock.Seconds();

  // Sign in as the page's own form does, then wait for the game page's first frame,
  // at the game browser's size.
  Call(session, "Emulation.setDeviceMetricsOverride",
       {{"width", 1437}, {"height", 866}, {"deviceScaleFactor", 1}, {"mobile", false}});
  Stopwatch signIn;
  mark = events.Count();
  Call(session, "Runtime.evaluate",
       {{"expression",
         "document.getElementById('account').value='bench';"
         "document.getElementById('password').value='secret';"
         "document.querySelector('form').submit();"}});
  int game = events.WaitFor(mark, [](const nlohmann::json& m) {
    return IsEvent(m, "Page.frameNavigated") &&
           m["params"]["frame"].value("url", std::string()).find("client=") != std::string::npos;
  });
  // A cross-document navigation may swap the page's process: screencast again.
  Call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  if (game >= 0 && events.WaitFor(game, [](const nlohmann::json& m) {
        return IsEvent(m, "Page.screencastFrame");
      }) >= 0)
    t.gameFirstFrame = signIn.Seconds();

  return t;
}
