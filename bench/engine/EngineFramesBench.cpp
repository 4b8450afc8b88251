// The real engine's frames in a browser window of ours, against the same engine with
// nothing between, in one run:
// - the 2D and the WebGL demo game at 1437 x 866: frames the engine delivers, frames
//   painted, the page's own frame rate (its animation frames a second) in the client
//   against the same page in a bare engine, and the client's CPU time per painted frame.
//   The two take turns, a few rounds each, so that a shared machine's drift over the
//   minutes of the run falls on both alike; the medians of the rounds are compared;
// - the client's CPU time over the same span with the game hidden against shown;
// - from showing a hidden game to its current state on screen, against the engine's own
//   time from starting a stream to its first frame;
// - the process's private memory with one browser open;
// - a click to the first painted frame that shows it, against the engine's own
//   dispatch-to-frame time.
// On a scaled screen (the process is aware of the monitor's scale) the window and both
// engines are at that scale: the pages keep their CSS size, their frames have the scale's
// square times the pixels.
//   bench_engine_frames.exe [seconds] [engine switches...]
#include <windows.h>
// after windows.h, whose types it uses
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ClickLatency.h"

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/runtime/window/PageWindow.h"
#include "tests/support/BareEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PageCommand.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/WindowPixels.h"

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
constexpr int kClicks = 50;
constexpr int kReturns = 10;         // times the hidden game is shown again
constexpr int kRounds = 3;           // turns of each page in our window and in the bare engine
constexpr DWORD kSettleMs = 3000;    // a page comes up and its stream settles
constexpr DWORD kStopGraceMs = 500;  // frames already on their way when hidden

struct Page {
  const char* name;
  std::string url;
};

std::vector<Page> DemoPages() {
  const std::string host = CefString(std::wstring(VARNHOLT_LOGIN_HOST_W)).ToString();
  const std::string game = "https://" + host + "/vrhd/game/?client=2&server=1";
  return {{"2D game (canvas)", game}, {"WebGL game", game + "&gl=1"}};
}

// Counts the page's animation frames from now on, whatever the page draws.
const char kCountFrames[] =
    "window.varnholtBenchFrames=0;(function f(){varnholtBenchFrames++;requestAnimationFrame(f)})();0";
const char kReadFrames[] = "window.varnholtBenchFrames";

// A page whose colour moves on each 600 ms of its own timer, painted on every animation
// frame (%25 is a percent sign in the address): after a second away it has moved on.
const char kColourPage[] =
    "data:text/html,<html><body style='margin:0;overflow:hidden'><canvas id=c></canvas><script>"
    "var p=['rgb(230,30,30)','rgb(30,200,40)','rgb(30,60,230)','rgb(240,220,20)','rgb(200,30,200)',"
    "'rgb(20,210,210)','rgb(250,140,20)'];window.ticks=0;setInterval(function(){ticks++},10);"
    "window.colour=function(){return Math.floor(ticks/60)%257};var c=document.getElementById('c'),"
    "g=c.getContext('2d');function f(){c.width=innerWidth;c.height=innerHeight;g.fillStyle=p[colour()];"
    "g.fillRect(0,0,c.width,c.height);requestAnimationFrame(f)}requestAnimationFrame(f)</script></body></html>";
const COLORREF kPalette[] = {RGB(230, 30, 30),  RGB(30, 200, 40), RGB(30, 60, 230), RGB(240, 220, 20),
                             RGB(200, 30, 200), RGB(20, 210, 210), RGB(250, 140, 20)};

class BenchClient : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    m_browser = browser;  // before the window, which the main thread waits for
    m_window = browser->GetHost()->GetWindowHandle();
  }
  CefRefPtr<CefBrowser> m_browser;
  std::atomic<HWND> m_window{nullptr};
  IMPLEMENT_REFCOUNTING(BenchClient);
};

class BenchApp : public CefApp {
  IMPLEMENT_REFCOUNTING(BenchApp);
};

// The window's own figures and the process's CPU time at one moment.
struct Sample {
  FrameDecoder::Stats decode;
  FramePresenter::PaintStats paint;
  double cpuSeconds = 0;
  double pageFrames = 0;
  Stopwatch at;
};

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& f) {
    return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

// Read from this thread: good enough to count.
Sample Take(HWND browser, CefRefPtr<CefBrowser> page, bool withPageFrames) {
  Sample s;
  if (withPageFrames) {
    nlohmann::json n = PageCommand::Evaluate(page, kReadFrames);
    s.pageFrames = n.is_number() ? n.get<double>() : 0;
  }
  auto* window = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(browser, GWLP_USERDATA));
  if (window) {
    s.decode = window->GetDecodeStats();
    s.paint = window->GetPaintStats();
  }
  s.cpuSeconds = ProcessCpuSeconds();
  s.at = Stopwatch();
  return s;
}

struct Rates {
  double delivered = 0, painted = 0, page = 0, cpuMsPerFrame = 0, cpuPerSecond = 0;
  double presentToPaintMs = 0, decodedToPaintMs = 0, decodeMs = 0;
};

Rates Between(const Sample& a, const Sample& b, double seconds) {
  Rates r;
  const double painted = static_cast<double>(b.paint.framesShown - a.paint.framesShown);
  r.delivered = (b.decode.submitted - a.decode.submitted) / seconds;
  r.painted = painted / seconds;
  r.page = (b.pageFrames - a.pageFrames) / seconds;
  r.cpuPerSecond = (b.cpuSeconds - a.cpuSeconds) / seconds;
  if (painted > 0) {
    r.cpuMsPerFrame = (b.cpuSeconds - a.cpuSeconds) * 1000 / painted;
    r.presentToPaintMs = (b.paint.presentToPaintMicroseconds - a.paint.presentToPaintMicroseconds) / 1000.0 / painted;
    r.decodedToPaintMs = (b.paint.decodedToPaintMicroseconds - a.paint.decodedToPaintMicroseconds) / 1000.0 / painted;
  }
  const double decoded = static_cast<double>(b.decode.decoded - a.decode.decoded);
  if (decoded > 0) r.decodeMs = (b.decode.decodeMicroseconds - a.decode.decodeMicroseconds) / 1000.0 / decoded;
  return r;
}

struct Percentiles {
  double median = -1, p95 = -1;
  size_t answered = 0, all = 0;
};

Percentiles Of(std::vector<double> v) {
  Percentiles p;
  p.all = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  std::sort(v.begin(), v.end());
  p.answered = v.size();
  if (!v.empty()) {
    p.median = v[v.size() / 2];
    p.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  }
  return p;
}

void PrintLatency(const char* what, const std::vector<double>& seconds) {
  Percentiles p = Of(seconds);
  if (p.answered == 0) {
    std::printf("%s: none answered\n", what);
    return;
  }
  std::printf("%s: median %.1f ms, p95 %.1f ms (%zu of %zu)\n", what, p.median * 1000, p.p95 * 1000, p.answered,
              p.all);
}

bool ShowsColour(HWND browser, int colour) {
  HDC dc = GetDC(browser);
  COLORREF c = GetPixel(dc, 20, 20);
  ReleaseDC(browser, dc);
  return WindowPixels::Near(c, kPalette[((colour % 7) + 7) % 7], 30);
}

int PageColour(CefRefPtr<CefBrowser> browser) {
  nlohmann::json v = PageCommand::Evaluate(browser, "colour()");
  return v.is_number() ? v.get<int>() : -100;
}

// Hides the parent, shows it again after a second, and times the page's current colour
// (or the next) reaching the screen.
std::vector<double> ShownToCurrentFrame(HWND parent, HWND browser, CefRefPtr<CefBrowser> page) {
  std::vector<double> out;
  for (int i = 0; i < kReturns; ++i) {
    ShowWindow(parent, SW_HIDE);
    PumpFor(1000);
    int current = PageColour(page);
    ShowWindow(parent, SW_SHOWNOACTIVATE);
    Stopwatch clock;
    bool seen = PumpUntil([&] { return ShowsColour(browser, current) || ShowsColour(browser, current + 1); }, 5000);
    out.push_back(seen ? clock.Seconds() : -1);
    PumpFor(300);
  }
  return out;
}

// The bare engine beside the client, its one page left blank between turns.
class BareRun {
 public:
  bool Start(const std::vector<std::wstring>& switches, std::wstring* why, double deviceScale) {
    if (!m_engine.Start(switches, why, deviceScale)) return false;
    Events().KeepFrameData(false);
    m_session = m_engine.OpenPage(kWidth, kHeight);
    return !m_session.empty();
  }

  // Frames the engine delivers of the page and the page's own rate over seconds.
  Rates Measure(const std::string& url, double seconds) {
    Navigate(url);
    Stream(true);
    PumpFor(kSettleMs);
    m_engine.Call(m_session, "Runtime.evaluate", {{"expression", kCountFrames}});
    PumpFor(200);
    size_t from = Events().Count();
    double before = PageFrames();
    Stopwatch span;
    PumpFor(static_cast<DWORD>(seconds * 1000));
    double after = PageFrames();
    double s = span.Seconds();
    Rates r;
    r.delivered = FramesSince(from) / s;
    r.page = (after - before) / s;
    Stream(false);
    Navigate("about:blank");
    return r;
  }

  // The time from starting a stream to its first frame on the colour page, kReturns times.
  std::vector<double> StartToFrame() {
    std::vector<double> out;
    Navigate(kColourPage);
    for (int i = 0; i < kReturns; ++i) {
      PumpFor(1000);
      size_t mark = Events().Count();
      Stopwatch clock;
      m_engine.Send(m_session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}, {"everyNthFrame", 1}});
      int frame = Events().WaitFor(
          mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); }, 5000);
      out.push_back(frame >= 0 ? clock.Seconds() : -1);
      Stream(false);
    }
    return out;
  }

 private:
  DevToolsWaiter& Events() { return m_engine.Events(); }
  void Navigate(const std::string& url) {
    size_t mark = Events().Count();
    m_engine.Call(m_session, "Page.navigate", {{"url", url}});
    Events().WaitFor(mark, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.loadEventFired"); });
  }
  void Stream(bool on) {
    if (on)
      m_engine.Call(m_session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}, {"everyNthFrame", 1}});
    else
      m_engine.Call(m_session, "Page.stopScreencast", nlohmann::json::object());
  }
  size_t FramesSince(size_t from) {
    size_t n = 0;
    for (int i = static_cast<int>(from);
         (i = Events().WaitFor(
              i, [](const nlohmann::json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); }, 0)) >= 0;
         ++i)
      ++n;
    return n;
  }
  double PageFrames() {
    nlohmann::json r =
        m_engine.Call(m_session, "Runtime.evaluate", {{"expression", kReadFrames}, {"returnByValue", true}});
    return r.is_object() ? r["result"].value("value", 0.0) : 0.0;
  }

  BareEngine m_engine;
  std::string m_session;
};

// The page in our window for seconds, from a fresh load.
Rates MeasureOurs(HWND browser, CefRefPtr<CefBrowser> page, const std::string& url, double seconds) {
  page->GetMainFrame()->LoadURL(url);
  PumpFor(kSettleMs);
  PageCommand::Evaluate(page, kCountFrames);
  PumpFor(200);
  Sample a = Take(browser, page, true);
  PumpFor(static_cast<DWORD>(seconds * 1000));
  Sample b = Take(browser, page, true);
  return Between(a, b, a.at.Seconds() - b.at.Seconds());
}

// The round in the middle by the page's own rate, the figure compared.
Rates MedianRound(std::vector<Rates> rounds) {
  if (rounds.empty()) return Rates();
  std::sort(rounds.begin(), rounds.end(), [](const Rates& a, const Rates& b) { return a.page < b.page; });
  return rounds[rounds.size() / 2];
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const double seconds = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 10;
  // As the program declares itself in its manifest.
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const double scale = GetDpiForSystem() / 96.0;
  const auto px = [scale](int length) { return static_cast<int>(length * scale + 0.5); };
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<BenchApp> app(new BenchApp);
  if (CefExecuteProcess(args, app.get(), nullptr) >= 0) return 0;
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;  // a temporary profile: no cache path
  if (!CefInitialize(args, settings, app.get(), nullptr)) {
    std::fprintf(stderr, "the runtime did not start\n");
    return 1;
  }
  // The decoder counts the cores the process may run on (its affinity), as this does.
  const unsigned cores = std::thread::hardware_concurrency();
  std::printf("%u cores for the process, %d decoding threads a browser\n", cores, FrameDecoder::ThreadsFor(cores));
  PROCESS_MEMORY_COUNTERS_EX before{};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before), sizeof(before));

  HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, px(kWidth + 3), px(kHeight + 34),
                                nullptr, nullptr, nullptr, nullptr);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = px(2);
  info.y = px(32);
  info.width = px(kWidth);
  info.height = px(kHeight);
  info.parent_window = parent;
  const std::vector<Page> pages = DemoPages();
  CefRefPtr<BenchClient> client(new BenchClient);
  CefBrowserHost::CreateBrowser(info, client.get(), pages[0].url, CefBrowserSettings(), nullptr);
  PumpUntil([&] { return client->m_window != nullptr; }, 30000);
  HWND browser = client->m_window;
  CefRefPtr<CefBrowser> page = client->m_browser;
  if (!browser || !page) {
    std::fprintf(stderr, "no browser\n");
    return 1;
  }

  std::vector<std::wstring> switches;
  for (int i = 2; i < argc; ++i) switches.push_back(argv[i]);
  std::wstring why;
  BareRun bare;
  bool bareStarted = false;
  PROCESS_MEMORY_COUNTERS_EX now{};

  std::vector<std::vector<Rates>> ourRounds(pages.size()), bareRounds(pages.size());
  for (size_t i = 0; i < pages.size(); ++i) {
    for (int round = 0; round < kRounds; ++round) {
      ourRounds[i].push_back(MeasureOurs(browser, page, pages[i].url, seconds));
      if (i == 0 && round == 0) {
        // Our memory after a turn of play, before the bare engine's link shares the process.
        GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&now), sizeof(now));
        bareStarted = bare.Start(switches, &why, scale);
        if (!bareStarted) std::fwprintf(stderr, L"engine: %ls\n", why.c_str());
      }
      page->GetMainFrame()->LoadURL("about:blank");
      PumpFor(500);
      if (bareStarted) bareRounds[i].push_back(bare.Measure(pages[i].url, seconds));
    }
  }
  // Last in our window, the WebGL game, for the hidden figures.
  page->GetMainFrame()->LoadURL(pages.back().url);
  PumpFor(kSettleMs);
  Sample s0 = Take(browser, page, false);
  PumpFor(static_cast<DWORD>(seconds * 1000));
  const double shownCpuPerSecond = Between(s0, Take(browser, page, false), seconds).cpuPerSecond;
  // The WebGL game hidden, as the boss key or a minimised window leaves it.
  ShowWindow(parent, SW_HIDE);
  PumpFor(kStopGraceMs);
  Sample h0 = Take(browser, page, false);
  PumpFor(static_cast<DWORD>(seconds * 1000));
  Sample h1 = Take(browser, page, false);
  Rates hidden = Between(h0, h1, seconds);
  ShowWindow(parent, SW_SHOWNOACTIVATE);

  page->GetMainFrame()->LoadURL(kColourPage);
  PumpFor(kSettleMs);
  std::vector<double> shownToFrame = ShownToCurrentFrame(parent, browser, page);

  page->GetMainFrame()->LoadURL(kClickPage);
  PumpFor(kSettleMs);
  std::vector<double> clicks = ClientClickToFrame(browser, kClicks);
  client->m_browser = nullptr;
  page = nullptr;
  DestroyWindow(parent);
  PumpFor(500);
  CefShutdown();

  std::vector<double> engineStartToFrame = bareStarted ? bare.StartToFrame() : std::vector<double>();
  std::vector<double> engineClicks = EngineClickToFrame(switches, kWidth, kHeight, kClicks, &why, scale);

  std::printf(
      "\npages animating at 60 fps, %d x %d CSS pixels at a scale of %.2f (%d x %d pixels), %.0f s a turn, "
      "%d turns each in our window and in a bare engine, taking turns\n",
      kWidth, kHeight, scale, px(kWidth), px(kHeight), seconds, kRounds);
  for (size_t i = 0; i < pages.size(); ++i) {
    std::printf("%s:\n  the page's own rate by turn, ours / bare engine:", pages[i].name);
    for (size_t k = 0; k < ourRounds[i].size(); ++k)
      std::printf(" %.1f / %.1f", ourRounds[i][k].page, k < bareRounds[i].size() ? bareRounds[i][k].page : 0.0);
    std::printf(" fps\n");
    const Rates r = MedianRound(ourRounds[i]);
    const Rates e = MedianRound(bareRounds[i]);
    std::printf(
        "  median turns: frames delivered %.1f/s, painted %.1f/s: %.3f "
        "of delivered, %.3f of 60 Hz\n",
        r.delivered, r.painted, Ratio(r.painted, r.delivered), r.painted / 60.0);
    std::printf(
        "  the page's own rate: %.1f fps in our window, %.1f fps in a "
        "bare engine (%.1f frames/s "
        "delivered): %.3f\n",
        r.page, e.page, e.delivered, Ratio(r.page, e.page));
    std::printf(
        "  our CPU time per painted frame %.2f ms (%.0f%% of a core); "
        "decode %.2f ms, from the "
        "engine's frame to painted %.2f ms, of which decoded to "
        "painted %.2f ms\n",
        r.cpuMsPerFrame, r.cpuPerSecond * 100, r.decodeMs, r.presentToPaintMs, r.decodedToPaintMs);
  }
  std::printf(
      "hidden WebGL game: %.0f frames delivered, our CPU %.3f s over "
      "%.0f s against %.3f s shown: %.3f\n",
      hidden.delivered * seconds, hidden.cpuPerSecond * seconds, seconds, shownCpuPerSecond * seconds,
      Ratio(hidden.cpuPerSecond, shownCpuPerSecond));
  PrintLatency("shown again to the page's current state on screen, in our window", shownToFrame);
  PrintLatency("the engine's own start of a stream to its first frame", engineStartToFrame);
  if (Of(shownToFrame).median > 0 && Of(engineStartToFrame).median > 0)
    std::printf("  ratio of medians %.2f\n", Of(shownToFrame).median / Of(engineStartToFrame).median);
  // Wine leaves PrivateUsage at zero; the commit charge counts the same private bytes.
  const auto privateBytes = [](const PROCESS_MEMORY_COUNTERS_EX& m) {
    return (m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage) / 1048576.0;
  };
  std::printf(
      "private memory of the process: %.1f MB with one browser open "
      "playing the 2D game (%.1f MB before it); working set "
      "%.1f MB\n",
      privateBytes(now), privateBytes(before), now.WorkingSetSize / 1048576.0);
  PrintLatency("click to the first painted frame showing it, in our window", clicks);
  PrintLatency("the engine's own dispatch to its first frame after it", engineClicks);
  if (Of(clicks).median > 0 && Of(engineClicks).median > 0)
    std::printf("  ratio of medians %.2f, of p95 %.2f\n", Of(clicks).median / Of(engineClicks).median,
                Of(clicks).p95 / Of(engineClicks).p95);
  return 0;
}
