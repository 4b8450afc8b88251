// A browser whose window is off screen costs nothing: with its window hidden or
// minimised no frame reaches it (none decoded), while the page goes on running its timers
// and animation frames; back on screen, the page's current state is painted.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "cef/CefBrowserHost.h"
#include "cef/runtime/window/PageWindow.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/WindowPixels.h"

typedef EngineTestSupport S;

namespace {

constexpr DWORD kPageTimeoutMs = 15000;
constexpr DWORD kHiddenMs = 2000;
// The window looks this often whether it is still on screen; frames already on their
// way when the stream stops may still come within it.
constexpr DWORD kStopGraceMs = 300;

// Colours the page cycles through, one each 600 ms of its own timer (10 ms ticks): two
// seconds away are three or four colours on, far from the colour it went with and the
// next. (In the address %25 is a percent sign.)
const COLORREF kPalette[] = {RGB(230, 30, 30),  RGB(30, 200, 40), RGB(30, 60, 230), RGB(240, 220, 20),
                             RGB(200, 30, 200), RGB(20, 210, 210), RGB(250, 140, 20)};
const char kPage[] =
    "data:text/html,<html><body style='margin:0;overflow:hidden'><canvas id=c></canvas><script>"
    "var p=['rgb(230,30,30)','rgb(30,200,40)','rgb(30,60,230)','rgb(240,220,20)','rgb(200,30,200)',"
    "'rgb(20,210,210)','rgb(250,140,20)'];window.ticks=0;window.frames=0;"
    "setInterval(function(){ticks++},10);window.colour=function(){return Math.floor(ticks/60)%257};"
    "var c=document.getElementById('c'),g=c.getContext('2d');"
    "function f(){frames++;c.width=innerWidth;c.height=innerHeight;g.fillStyle=p[colour()];"
    "g.fillRect(0,0,c.width,c.height);requestAnimationFrame(f)}requestAnimationFrame(f)"
    "</script></body></html>";

testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

FrameDecoder::Stats Decoded(HWND browser) {
  // The window's own figures, read from the test's thread: good enough to count.
  auto* page = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(browser, GWLP_USERDATA));
  return page ? page->GetDecodeStats() : FrameDecoder::Stats();
}

int PageColour(CefRefPtr<CefBrowser> browser) {
  nlohmann::json v = S::Evaluate(browser, "colour()");
  return v.is_number() ? v.get<int>() : -1;
}

bool Shows(HWND browser, int colour) {
  WindowPixels p = WindowPixels::Read(browser);
  return !p.rgb.empty() && WindowPixels::Near(p.At(p.width / 2, p.height / 2), kPalette[colour % 7], 24);
}

TEST(HiddenPage, NoFramesWhileOffScreenAndThePagesStateAtOnceWhenBack) {
  ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
  HWND parent = S::MakeParent(640, 480);
  CefRefPtr<EngineTestClient> client(new EngineTestClient);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = 0, info.y = 0, info.width = 400, info.height = 300;
  info.parent_window = parent;
  ASSERT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), kPage, CefBrowserSettings(), nullptr));
  ASSERT_TRUE(S::WaitFor([&] { return !client->Browsers().empty(); }, kPageTimeoutMs));
  CefRefPtr<CefBrowser> browser = client->Browsers().back();
  HWND hwnd = browser->GetHost()->GetWindowHandle();
  ASSERT_TRUE(S::WaitFor([&] { return Shows(hwnd, PageColour(browser)); }, kPageTimeoutMs))
      << "the page never showed";

  const struct {
    const char* name;
    int hide;
    int show;
  } ways[] = {{"hidden", SW_HIDE, SW_SHOW}, {"minimised", SW_MINIMIZE, SW_RESTORE}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(S::WaitFor([&] { return Decoded(hwnd).decoded > 0; }, 5000));
    ShowWindow(parent, way.hide);
    S::Pump(kStopGraceMs);
    FrameDecoder::Stats before = Decoded(hwnd);
    nlohmann::json counts = S::Evaluate(browser, "[ticks, frames]");
    Stopwatch away;
    S::Pump(kHiddenMs);
    FrameDecoder::Stats after = Decoded(hwnd);
    nlohmann::json later = S::Evaluate(browser, "[ticks, frames]");
    double seconds = away.Seconds();
    EXPECT_EQ(before.submitted, after.submitted) << "frames reached the window while it was " << way.name;
    EXPECT_EQ(before.decoded, after.decoded);
    ASSERT_TRUE(counts.is_array() && later.is_array());
    // A page whose stream stops goes on at its full rate (timers every 10 ms, 60 frames a
    // second); half of that allows for a loaded machine.
    EXPECT_GT(later[0].get<int>() - counts[0].get<int>(), seconds * 100 / 2) << "timers stopped";
    EXPECT_GT(later[1].get<int>() - counts[1].get<int>(), seconds * 60 / 2) << "animation frames stopped";

    int current = PageColour(browser);
    ShowWindow(parent, way.show);
    Stopwatch back;
    // The page's state now (or the next, should it change meanwhile), not the frame kept
    // from before: how soon is the benchmarks' business, this wants it to come at all.
    bool fresh = S::WaitFor([&] { return Shows(hwnd, current) || Shows(hwnd, current + 1); }, 5000);
    EXPECT_TRUE(fresh) << "the page's current state never showed";
    std::printf("%s: the page's current state on screen %.0f ms after it came back\n", way.name,
                back.Seconds() * 1000);
    EXPECT_GT(Decoded(hwnd).decoded, after.decoded);
  }
  DestroyWindow(parent);
  S::WaitFor([&] { return client->Browsers().empty(); }, 5000);
}

}  // namespace
