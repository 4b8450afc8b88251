/*
 * Times clicks in two ways that share a page, a timeout and a gap between clicks. The client path
 * sends system input and polls a screen pixel until the expected colour appears; the engine path
 * dispatches input over DevTools and waits for the next screencast frame. Both return seconds per
 * click, with -1 for one that timed out.
 */
#include "ClickLatency.h"

#include "tests/support/BareEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

const char kClickPage[] =
    "data:text/html,<html><body style='margin:0;height:100vh;background:%23fff' "
    "onmousedown=\"document.body.style.background=(++window.n%252)?'%23f00':'%230f0'\">"
    "<script>window.n=0</script></body></html>";

namespace {

constexpr double kClickTimeoutSeconds = 5;
constexpr DWORD kGapMs = 600;  // apart from a double click, as a person clicks again

// The page's counter starts at 0 and rises before its test, so click 1 gives 1 % 2 and red, click
// 2 green. This holds only if the count starts on a freshly loaded page.
COLORREF ExpectedAfter(int click) { return click % 2 ? RGB(255, 0, 0) : RGB(0, 255, 0); }

bool Shows(HWND browser, COLORREF colour) {
  HDC dc = GetDC(browser);
  COLORREF c = GetPixel(dc, 10, 10);
  ReleaseDC(browser, dc);
  // JPEG frames shift a colour by a few levels.
  return WindowPixels::Near(c, colour, 39);
}

}  // namespace

std::vector<double> ClientClickToFrame(HWND browser, int clicks) {
  std::vector<double> out;
  RECT rc;
  GetWindowRect(browser, &rc);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  SystemInput::MoveTo(x, y);
  for (int click = 1; click <= clicks; ++click) {
    Stopwatch clock;
    SystemInput::Buttons(x, y);
    // The wait also ends when the clock runs out, so the colour is checked once more to tell an
    // answer from a timeout.
    bool seen = PumpUntil([&] { return Shows(browser, ExpectedAfter(click)) ||
                                       clock.Seconds() >= kClickTimeoutSeconds; },
                          static_cast<DWORD>(kClickTimeoutSeconds * 1000)) &&
                Shows(browser, ExpectedAfter(click));
    out.push_back(seen ? clock.Seconds() : -1);
    PumpFor(kGapMs);
  }
  return out;
}

std::vector<double> EngineClickToFrame(const std::vector<std::wstring>& switches, int width,
                                       int height, int clicks, std::wstring* why, double deviceScale) {
  std::vector<double> out;
  BareEngine engine;
  // An engine that does not start gives an empty list, not a list of -1.
  if (!engine.Start(switches, why, deviceScale)) return out;
  const std::string session = engine.OpenPage(width, height);
  DevToolsWaiter& events = engine.Events();
  size_t mark = events.Count();
  engine.Call(session, "Page.navigate", {{"url", kClickPage}});
  events.WaitFor(mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.loadEventFired"); });
  engine.Call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  Sleep(500);
  for (int click = 1; click <= clicks; ++click) {
    const nlohmann::json at = {{"x", width / 2}, {"y", height / 2}, {"button", "left"}, {"clickCount", 1}};
    nlohmann::json press = at, release = at;
    press["type"] = "mousePressed";
    release["type"] = "mouseReleased";
    // Marked before the press is sent, so that a quick frame is not missed and earlier ones are
    // not counted.
    mark = events.Count();
    Stopwatch clock;
    engine.Send(session, "Input.dispatchMouseEvent", press);
    engine.Send(session, "Input.dispatchMouseEvent", release);
    // The first frame after the mark counts, whatever its colour.
    int frame = events.WaitFor(
        mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); },
        static_cast<int>(kClickTimeoutSeconds * 1000));
    out.push_back(frame >= 0 ? clock.Seconds() : -1);
    Sleep(kGapMs);
  }
  return out;
}
