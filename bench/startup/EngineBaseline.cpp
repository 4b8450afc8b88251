#include "EngineBaseline.h"

#include <condition_variable>
#include <mutex>

#include "Stopwatch.h"
#include "cef/CefString.h"
#include "cef/runtime/DevToolsConnection.h"
#include "cef/runtime/EngineProcess.h"

namespace {

constexpr int kWaitMs = 60000;

// Events of one session, waited for by the benchmark's thread.
class Waiter {
 public:
  void Post(const nlohmann::json& msg) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_events.push_back(msg);
    m_changed.notify_all();
  }
  // The first event after index `from` that pred accepts; its index, or -1 on timeout.
  template <class Pred>
  int WaitFor(size_t from, Pred pred) {
    std::unique_lock<std::mutex> lock(m_lock);
    size_t i = from;
    bool found = m_changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
      for (; i < m_events.size(); ++i)
        if (pred(m_events[i])) return true;
      return false;
    });
    return found ? static_cast<int>(i) : -1;
  }
  size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_events.size();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<nlohmann::json> m_events;
};

// A command's reply, waited for.
nlohmann::json Call(DevToolsConnection& conn, const std::string& session, const std::string& method,
                    const nlohmann::json& params) {
  std::mutex lock;
  std::condition_variable done;
  bool have = false;
  nlohmann::json result;
  conn.Send(session, method, params, [&](bool ok, const nlohmann::json& r) {
    std::lock_guard<std::mutex> g(lock);
    result = ok ? r : nlohmann::json();
    have = true;
    done.notify_all();
  });
  std::unique_lock<std::mutex> g(lock);
  done.wait_for(g, std::chrono::milliseconds(kWaitMs), [&] { return have; });
  return result;
}

bool IsEvent(const nlohmann::json& m, const char* method) {
  return m.value("method", std::string()) == method;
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
  Waiter events;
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
