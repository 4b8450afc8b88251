#include "EngineBaseline.h"

#include <vector>

#include "cef/CefString.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/JpegDecoder.h"
#include "DemoPageMarks.h"
#include "tests/support/BareEngine.h"
#include "tests/support/Stopwatch.h"

namespace {
bool IsEvent(const nlohmann::json& m, const char* method) { return DevToolsWaiter::IsEvent(m, method); }

// The colour of one pixel of a screencast frame event, or CLR_INVALID. y < 0 counts up
// from the frame's bottom edge, x < 0 is the frame's middle.
COLORREF FramePixel(const nlohmann::json& event, int x, int y) {
  static JpegDecoder decoder;  // the benchmark's thread only
  const nlohmann::json& data = event["params"]["data"];
  std::vector<uint8_t> jpeg;
  DecodedFrame frame;
  std::string why;
  if (!data.is_string() || !Base64::Decode(data.get<std::string>(), jpeg) ||
      !decoder.Decode(jpeg.data(), jpeg.size(), 4096, 4096, frame, &why))
    return CLR_INVALID;
  if (x < 0) x = frame.width / 2;
  if (y < 0) y = frame.height + y;
  if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return CLR_INVALID;
  const uint8_t* p = &frame.pixels[(static_cast<size_t>(y) * frame.width + x) * 4];
  return RGB(p[2], p[1], p[0]);
}

// A frame as the client's measurement sees it: the page drawn, not just begun.
bool ShowsLoginPage(const nlohmann::json& m) {
  return IsEvent(m, "Page.screencastFrame") &&
         DemoPageMarks::IsOrange(FramePixel(m, DemoPageMarks::kSignInButton.x, DemoPageMarks::kSignInButton.y));
}
bool ShowsGame(const nlohmann::json& m) {
  return IsEvent(m, "Page.screencastFrame") &&
         DemoPageMarks::IsTeal(FramePixel(m, -1, -DemoPageMarks::kGroundFromBottom));
}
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
  // Streaming before the navigation and again once it has committed, as the client does:
  // a stream started only at the commit of a page's first navigation is sometimes left
  // silent by the engine (and the run would have no figure).
  Call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  Call(session, "Page.navigate", {{"url", url}});
  int nav = events.WaitFor(mark, [](const nlohmann::json& m) { return IsEvent(m, "Page.frameNavigated"); });
  Call(session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}});
  if (nav >= 0 && events.WaitFor(nav, ShowsLoginPage) >= 0) t.loginFirstFrame = clock.Seconds();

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
  if (game >= 0 && events.WaitFor(game, ShowsGame) >= 0) t.gameFirstFrame = signIn.Seconds();

  return t;
}
