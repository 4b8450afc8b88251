// The runtime's sound and zoom on the real engine, and the client's keys through the
// browser's window. The engine plays into the test's own sound server (PULSE_SERVER),
// whose meter writes the level every 20 ms into the file SOUND_LEVELS names.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>

#include "EngineEnvironment.h"
#include "EngineTestClient.h"
#include "EngineTestSupport.h"
#include "TestServer.h"
#include "tests/sound/SoundLevels.h"
#include "tests/support/WindowPixels.h"
#include "browser/GameKeys.h"
#include "cef/CefBrowserHost.h"

using nlohmann::json;
// Drives a real browser in each test through one fixture, which starts a local server, makes a
// parent window, opens a page 600 by 400 in it and waits until it has loaded. Sound is judged from
// outside the page, by the meter's levels over stretches of time counted from the mute or unmute,
// while script evaluated in the page tells whether the page itself kept running. The zoom test
// sends window messages and calls the key functions directly, then compares the page's own
// figures, the pixels on the window and the server's request list. Effects come asynchronously, so
// they are polled for with a deadline.
typedef EngineTestSupport S;

namespace {

const DWORD kPageTimeoutMs = 15000;
const double kAudible = SoundLevels::kAudible;
const double kSilent = SoundLevels::kSilent;

// Registered during static initialization, before main runs the tests. googletest owns the object
// from here on, so nothing in the tests may delete it.
testing::Environment* const g_engine = testing::AddGlobalTestEnvironment(new EngineEnvironment);

// The client with the program's keys.
class KeysClient : public EngineTestClient {
 public:
  CefRefPtr<CefKeyboardHandler> GetKeyboardHandler() override { return new GameKeys; }
};

class EngineSoundKeys : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EngineEnvironment::Up()) << "the engine did not start";
    ASSERT_TRUE(server.Start());
    parent = S::MakeParent(800, 600);
    client = new KeysClient();
  }
  void TearDown() override {
    // Destroying the parent destroys the browser's child window with it. The wait then keeps
    // dispatching messages until OnBeforeClose has taken the last browser off the client's list,
    // so that late callbacks don't run into the next test.
    if (parent) DestroyWindow(parent);
    S::WaitFor([&]() { return client->Browsers().empty(); }, 5000);
  }
  // Gives null if no browser has been reported within the timeout, so callers assert on the
  // result. A page that doesn't finish loading is recorded as a failure, but its browser is still
  // returned.
  CefRefPtr<CefBrowser> Open(const std::string& url) {
    CefWindowInfo info;
    info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    info.x = 0, info.y = 0, info.width = 600, info.height = 400;
    info.parent_window = parent;
    CefBrowserSettings settings;
    EXPECT_TRUE(CefBrowserHost::CreateBrowser(info, client.get(), url, settings, nullptr));
    if (!S::WaitFor([&]() { return !client->Browsers().empty(); }, kPageTimeoutMs)) return nullptr;
    // OnAfterCreated appends to the list, so the last entry is the newest browser.
    CefRefPtr<CefBrowser> browser = client->Browsers().back();
    EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "document.readyState") == "complete"; },
                           kPageTimeoutMs));
    return browser;
  }
  // Compares the whole request line, so "GET /game" counts but a request for the same path with a
  // query would not.
  int Loads(const std::string& path) {
    int n = 0;
    for (const std::string& r : server.Requests()) n += r == "GET " + path;
    return n;
  }

  TestServer server;
  HWND parent = nullptr;
  CefRefPtr<KeysClient> client;
};

// A tone from the first click on, as games start their sound; a counter that shows the
// page's timers running.
const char kTonePage[] = R"(<html><body style="margin:0;height:100%"><script>
var ticks = 0; setInterval(function () { ticks++; }, 20);
document.addEventListener('mousedown', function () {
  if (window.ac) return;
  window.ac = new AudioContext();
  var o = ac.createOscillator(), g = ac.createGain();
  g.gain.value = 0.5; o.frequency.value = 440;
  o.connect(g); g.connect(ac.destination); o.start();
});
</script></body></html>)";

TEST_F(EngineSoundKeys, MutedWithinAFifthOfASecondWhileThePageRunsOnAndAudibleAgain) {
  ASSERT_TRUE(SoundLevels::Available()) << "the test runs with the sound server's meter";
  server.Page("/tone", kTonePage);
  CefRefPtr<CefBrowser> browser = Open(server.Url("/tone"));
  ASSERT_TRUE(browser);
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  // Browsers keep an AudioContext suspended until the user acts. The click counts as that act, and
  // the page builds its context inside the mousedown handler.
  S::Click(browser, 100, 100);
  // The guard on window.ac gives undefined until the click is handled, where ac.state alone would
  // throw.
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.ac && ac.state") == "running"; }, 5000));
  // Starts measuring 300 ms later, so the tone has time to reach the meter. The quietest reading
  // of the next 500 ms must be audible, which a tone with gaps would not pass.
  long long t = SoundLevels::NowMs() + 300;
  ASSERT_GT(SoundLevels::Quietest(t, t + 500), kAudible) << "the tone is not heard";

  EXPECT_FALSE(host->IsAudioMuted());
  const json ticksBefore = S::Evaluate(browser, "ticks");
  // Taken before the call, so the time SetAudioMuted itself needs counts against the 200 ms.
  const long long mutedAt = SoundLevels::NowMs();
  host->SetAudioMuted(true);
  EXPECT_TRUE(host->IsAudioMuted());
  // Silence is judged by the loudest reading and sound by the quietest: a single loud reading
  // fails the mute, a single gap fails the unmute.
  EXPECT_LT(SoundLevels::Loudest(mutedAt + 200, mutedAt + 1200), kSilent) << "still heard after 200 ms";
  // The measured stretch ends 1200 ms after the mute, time for about 60 ticks of the page's 20 ms
  // timer. Asking for more than 20 allows for a slow machine and still catches a page that was
  // paused.
  EXPECT_GT(S::Evaluate(browser, "ticks").get<int>(), ticksBefore.get<int>() + 20) << "the page stopped";
  EXPECT_EQ(S::Evaluate(browser, "ac.state"), "running") << "the page's own audio state changed";

  const long long unmutedAt = SoundLevels::NowMs();
  host->SetAudioMuted(false);
  EXPECT_GT(SoundLevels::Quietest(unmutedAt + 300, unmutedAt + 800), kAudible);
}

TEST_F(EngineSoundKeys, ANewDocumentWhileMutedStaysSilent) {
  server.Page("/tone", kTonePage);
  CefRefPtr<CefBrowser> browser = Open(server.Url("/tone"));
  ASSERT_TRUE(browser);
  // Muted before any sound exists and before the reload, so the silence below shows that the mute
  // belongs to the browser and not to the document.
  browser->GetHost()->SetAudioMuted(true);
  browser->Reload();
  // Reload returns at once, and until the new document takes over the old one still answers
  // "complete". Without this pause the wait below could pass on the old page.
  S::Pump(300);
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "document.readyState") == "complete"; }, 5000));
  S::Click(browser, 100, 100);
  // The tone must really be playing in the new document, or the silence measured next would prove
  // nothing.
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.ac && ac.state") == "running"; }, 5000));
  const long long t = SoundLevels::NowMs() + 200;
  EXPECT_LT(SoundLevels::Loudest(t, t + 600), kSilent);
}

TEST_F(EngineSoundKeys, F5ReloadsAndZoomKeysAndTheWheelZoomThePageForTheBrowsersLife) {
  server.Page("/game",
              "<html><body style='margin:0'><div style='width:100px;height:100px;background:rgb(255,0,0)'></div>"
              "<script>addEventListener('mousedown', function (e) { window.at = e.clientX + ',' + e.clientY; });"
              "</script></body></html>");
  server.Page("/next", "<html><body>next</body></html>");
  const COLORREF kRed = RGB(255, 0, 0);
  CefRefPtr<CefBrowser> browser = Open(server.Url("/game"));
  ASSERT_TRUE(browser);
  HWND hwnd = browser->GetHost()->GetWindowHandle();
  // As a page sees a browser's zoom: a larger device pixel ratio, a smaller viewport.
  const auto zoomed = [&](double factor) {
    // With a viewport of 600 pixels, factor 1.25 must give a width of 480 and 1.1 a width of 545,
    // one pixel either way for rounding. The number checks cover the null that Evaluate gives
    // while a page is being replaced.
    const json ratio = S::Evaluate(browser, "devicePixelRatio");
    const json width = S::Evaluate(browser, "innerWidth");
    return ratio.is_number() && std::fabs(ratio.get<double>() - factor) < 0.001 && width.is_number() &&
           std::abs(width.get<int>() - static_cast<int>(std::lround(600 / factor))) <= 1;
  };
  const auto zoom = [&]() { return S::Evaluate(browser, "devicePixelRatio + ' ' + innerWidth"); };
  EXPECT_TRUE(zoomed(1)) << zoom();
  // F5 is the client's: the page is loaded again and the page never sees the key.
  S::Evaluate(browser, "window.keys = 0; addEventListener('keydown', function () { keys++; }); 0");
  // The count already holds the load made by Open, so the reload has to show as exactly one
  // request more.
  const int before = Loads("/game");
  PostMessageW(hwnd, WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(S::WaitFor([&]() { return Loads("/game") == before + 1; }, 5000));
  ASSERT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "document.readyState") == "complete"; }, 5000));

  // Ctrl with the wheel, then the keys through the client's handler.
  PostMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), MAKELPARAM(50, 50));
  // A wheel message carries screen coordinates. Parent and browser both stand at 0,0, so 50,50 is
  // the same point in either system. One notch takes the page from 1 to 1.1.
  EXPECT_TRUE(S::WaitFor([&]() { return zoomed(1.1); }, 5000)) << zoom();
  // Built by hand because a posted key message has no field for Ctrl. The next step from 1.1 is
  // 1.25.
  CefKeyEvent ctrlEquals;
  ctrlEquals.windows_key_code = VK_OEM_PLUS;
  ctrlEquals.modifiers = EVENTFLAG_CONTROL_DOWN;
  EXPECT_TRUE(GameKeys::Perform(GameKeys::ActionFor(ctrlEquals), browser));
  EXPECT_TRUE(S::WaitFor([&]() { return zoomed(1.25); }, 5000)) << zoom();
  // The zoom level is the logarithm of the factor to base 1.2: 1.2 to the power 1.2239 is 1.25.
  EXPECT_NEAR(browser->GetHost()->GetZoomLevel(), 1.2239, 0.001);
  // The page is painted enlarged, and a click lands where it is seen.
  EXPECT_TRUE(S::WaitFor([&]() { return WindowPixels::Near(WindowPixels::InWindow(hwnd, 118, 118), kRed, 40); },
                         5000))
      << std::hex << WindowPixels::InWindow(hwnd, 118, 118);
  // At 1.25 the 100 pixel box covers 125 window pixels: 118 lies inside it and 135 outside.
  // Unzoomed, 118 would be outside too.
  EXPECT_FALSE(WindowPixels::Near(WindowPixels::InWindow(hwnd, 135, 135), kRed, 40));
  // Window coordinates: 110 / 1.25 = 88, the position the page must report.
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 110));
  PostMessageW(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(110, 110));
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "window.at") == "88,88"; }, 5000))
      << S::Evaluate(browser, "window.at");

  // Kept across navigations, until Ctrl+0.
  browser->GetMainFrame()->LoadURL(server.Url("/next"));
  EXPECT_TRUE(S::WaitFor([&]() { return S::Evaluate(browser, "document.body && document.body.textContent") == "next"; },
                         kPageTimeoutMs));
  // Waited for separately, as the new page's text may be there before its zoom is.
  EXPECT_TRUE(S::WaitFor([&]() { return zoomed(1.25); }, 5000)) << zoom();
  // Level 0 is factor 1, since 1.2 to the power 0 is 1.
  browser->GetHost()->SetZoomLevel(0);
  EXPECT_TRUE(S::WaitFor([&]() { return zoomed(1); }, 5000)) << zoom();
}

}  // namespace
