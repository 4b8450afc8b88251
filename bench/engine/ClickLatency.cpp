#include "ClickLatency.h"

#include "tests/support/DevToolsWaiter.h"
#include "tests/support/Stopwatch.h"
#include "cef/CefString.h"
#include "cef/runtime/EngineProcess.h"

const char kClickPage[] =
    "data:text/html,<html><body style='margin:0;height:100vh;background:%23fff' "
    "onmousedown=\"document.body.style.background=(++window.n%252)?'%23f00':'%230f0'\">"
    "<script>window.n=0</script></body></html>";

namespace {

constexpr double kClickTimeoutSeconds = 5;

COLORREF ExpectedAfter(int click) { return click % 2 ? RGB(255, 0, 0) : RGB(0, 255, 0); }

void Mouse(DWORD flags, int x, int y) {
  INPUT in{};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &in, sizeof(in));
}

void PumpOnce() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

bool Shows(HWND browser, COLORREF colour) {
  HDC dc = GetDC(browser);
  COLORREF c = GetPixel(dc, 10, 10);
  ReleaseDC(browser, dc);
  // JPEG frames shift a colour by a few levels.
  return abs(GetRValue(c) - GetRValue(colour)) < 40 && abs(GetGValue(c) - GetGValue(colour)) < 40 &&
         abs(GetBValue(c) - GetBValue(colour)) < 40;
}

}  // namespace

std::vector<double> ClientClickToFrame(HWND browser, int clicks) {
  std::vector<double> out;
  RECT rc;
  GetWindowRect(browser, &rc);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  // Under Wine the X server reports a move's old place back late: move twice first.
  for (int i = 0; i < 2; ++i) {
    Mouse(0, x, y);
    Sleep(50);
  }
  for (int click = 1; click <= clicks; ++click) {
    Stopwatch clock;
    Mouse(MOUSEEVENTF_LEFTDOWN, x, y);
    Mouse(MOUSEEVENTF_LEFTUP, x, y);
    bool seen = false;
    while (clock.Seconds() < kClickTimeoutSeconds) {
      PumpOnce();
      if (Shows(browser, ExpectedAfter(click))) {
        seen = true;
        break;
      }
      Sleep(1);
    }
    out.push_back(seen ? clock.Seconds() : -1);
    // Apart from a double click, as a person clicks again.
    for (Stopwatch gap; gap.Seconds() < 0.6;) {
      PumpOnce();
      Sleep(5);
    }
  }
  return out;
}

std::vector<double> EngineClickToFrame(const std::vector<std::wstring>& switches, int width,
                                       int height, int clicks, std::wstring* why) {
  std::vector<double> out;
  EngineProcess engine;
  EngineProcess::Options opts;
  opts.locale = L"zh-CN";
  opts.ourSwitches = switches;
  if (!engine.Start(opts, why)) return out;
  auto conn = std::make_shared<DevToolsConnection>([](std::function<void()> task) { task(); });
  std::string err;
  if (!conn->Open(engine.Port(), engine.WebSocketPath(), &err)) {
    *why = CefString(err).ToWString();
    return out;
  }
  DevToolsWaiter events;
  conn->Start(
      [&](const nlohmann::json& m) {
        if (DevToolsWaiter::IsEvent(m, "Page.screencastFrame"))
          conn->Send(m.value("sessionId", std::string()), "Page.screencastFrameAck",
                     {{"sessionId", m["params"].value("sessionId", 0)}});
        events.Post(m);
      },
      [] {});
  auto call = [&](const std::string& session, const char* method, const nlohmann::json& p) {
    return DevToolsWaiter::Call(*conn, session, method, p);
  };
  nlohmann::json target = call("", "Target.createTarget", {{"url", "about:blank"}});
  const std::string session =
      call("", "Target.attachToTarget", {{"targetId", target.value("targetId", "")}, {"flatten", true}})
          .value("sessionId", "");
  call(session, "Page.enable", nlohmann::json::object());
  call(session, "Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", false}});
  size_t mark = events.Count();
  call(session, "Page.navigate", {{"url", kClickPage}});
  events.WaitFor(mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.loadEventFired"); });
  call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  Sleep(500);
  for (int click = 1; click <= clicks; ++click) {
    const nlohmann::json at = {{"x", width / 2}, {"y", height / 2}, {"button", "left"}, {"clickCount", 1}};
    nlohmann::json press = at, release = at;
    press["type"] = "mousePressed";
    release["type"] = "mouseReleased";
    mark = events.Count();
    Stopwatch clock;
    conn->Send(session, "Input.dispatchMouseEvent", press);
    conn->Send(session, "Input.dispatchMouseEvent", release);
    int frame = events.WaitFor(
        mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); },
        static_cast<int>(kClickTimeoutSeconds * 1000));
    out.push_back(frame >= 0 ? clock.Seconds() : -1);
    Sleep(600);
  }
  call("", "Browser.close", nlohmann::json::object());
  conn->WaitClosed(10000);
  engine.WaitUntilGone(10000);
  return out;
}
