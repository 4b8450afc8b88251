// Prints how many frames of a page animating at 60 frames a second reach a browser
// window, against the frames the engine delivers in the same run and the display's
// 60 Hz, and the process's private memory with that one browser open.
// Then the time from a click to the first painted frame that shows it, against a fresh
// headless engine's own dispatch-to-frame time for the same page in the same run.
//   bench_engine_frames.exe [seconds] [engine switches...]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "ClickLatency.h"

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefRuntime.h"
#include "cef/runtime/window/PageWindow.h"

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
// A full-window canvas redrawn on every animation frame: colour, moving bars and text.
constexpr const char kAnimatedPage[] =
    "data:text/html,<html><body style='margin:0;overflow:hidden'><canvas id=c></canvas><script>"
    "const c=document.getElementById('c'),g=c.getContext('2d');let n=0;"
    "function f(){c.width=innerWidth;c.height=innerHeight;n++;"
    "g.fillStyle='hsl('+(n*3%25360)+',60%25,40%25)';g.fillRect(0,0,c.width,c.height);"
    "g.fillStyle='%23fff';for(let i=0;i<20;i++)g.fillRect((n*7+i*73)%25c.width,i*40,60,30);"
    "g.font='48px sans-serif';g.fillText('frame '+n,40,c.height-60);requestAnimationFrame(f)}"
    "requestAnimationFrame(f)</script></body></html>";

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

struct Counts {
  uint64_t delivered = 0;
  uint64_t painted = 0;
};

// The window's own figures; read from another thread, which is good enough to count.
Counts Read(HWND browser) {
  Counts c;
  auto* page = reinterpret_cast<PageWindow*>(GetWindowLongPtrW(browser, GWLP_USERDATA));
  if (!page) return c;
  c.delivered = page->GetDecodeStats().submitted;
  c.painted = page->GetPaintStats().framesShown;
  return c;
}

constexpr int kClicks = 50;

// Median and 95th percentile of the answered clicks; how many went unanswered.
void PrintLatency(const char* what, std::vector<double> v) {
  const size_t all = v.size();
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  std::sort(v.begin(), v.end());
  if (v.empty()) {
    std::printf("%s: no click answered\n", what);
    return;
  }
  const double median = v[v.size() / 2];
  const double p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  std::printf("%s: median %.1f ms, p95 %.1f ms (%zu of %zu clicks)\n", what, median * 1000,
              p95 * 1000, v.size(), all);
}

void Pump(DWORD ms) {
  DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < ms) {
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    Sleep(5);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int seconds = argc > 1 ? _wtoi(argv[1]) : 10;
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<BenchApp> app(new BenchApp);
  if (CefExecuteProcess(args, app.get(), nullptr) >= 0) return 0;
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;  // a temporary profile: no cache path
  if (!CefInitialize(args, settings, app.get(), nullptr)) {
    std::fprintf(stderr, "the runtime did not start\n");
    return 1;
  }
  PROCESS_MEMORY_COUNTERS_EX before{};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&before),
                       sizeof(before));

  HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 3,
                                kHeight + 34, nullptr, nullptr, nullptr, nullptr);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = 2;
  info.y = 32;
  info.width = kWidth;
  info.height = kHeight;
  info.parent_window = parent;
  CefRefPtr<BenchClient> client(new BenchClient);
  CefBrowserHost::CreateBrowser(info, client.get(), kAnimatedPage, CefBrowserSettings(), nullptr);

  // Let the page come up and its stream settle before counting.
  for (int i = 0; i < 300 && !client->m_window; ++i) Pump(100);
  Pump(3000);
  const Counts start = Read(client->m_window);
  const DWORD t0 = GetTickCount();
  Pump(static_cast<DWORD>(seconds) * 1000);
  const Counts end = Read(client->m_window);
  const double s = (GetTickCount() - t0) / 1000.0;

  PROCESS_MEMORY_COUNTERS_EX now{};
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&now),
                       sizeof(now));
  const double delivered = (end.delivered - start.delivered) / s;
  const double painted = (end.painted - start.painted) / s;
  std::printf("page animating at 60 fps, %d x %d, over %.1f s\n", kWidth, kHeight, s);
  std::printf("frames delivered by the engine: %.1f a second\n", delivered);
  std::printf("frames painted into the window: %.1f a second (%.3f of delivered, %.3f of 60 Hz)\n",
              painted, delivered > 0 ? painted / delivered : 0.0, painted / 60.0);
  // Wine leaves PrivateUsage at zero; the commit charge counts the same private bytes.
  const auto privateBytes = [](const PROCESS_MEMORY_COUNTERS_EX& m) {
    return (m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage) / 1048576.0;
  };
  std::printf("private memory of the process: %.1f MB with one browser open (%.1f MB before it); "
              "working set %.1f MB\n",
              privateBytes(now), privateBytes(before), now.WorkingSetSize / 1048576.0);

  // Click latency on a still page in the same window, then the engine's own.
  if (client->m_browser) {
    client->m_browser->GetMainFrame()->LoadURL(kClickPage);
    Pump(3000);
    PrintLatency("click to the first painted frame showing it, in our window",
                 ClientClickToFrame(client->m_window, kClicks));
  }
  client->m_browser = nullptr;
  DestroyWindow(parent);
  Pump(500);
  CefShutdown();

  std::vector<std::wstring> switches;
  for (int i = 2; i < argc; ++i) switches.push_back(argv[i]);
  std::wstring why;
  std::vector<double> engine = EngineClickToFrame(switches, kWidth, kHeight, kClicks, &why);
  if (!why.empty()) std::fwprintf(stderr, L"engine: %ls\n", why.c_str());
  PrintLatency("the engine's own dispatch to its first frame after it", engine);
  return 0;
}
