// A page's cursor change to the Windows cursor, against a click's time to its frame, in
// one run and one browser window of ours on the real engine:
// - a press that changes the page's colour and its cursor (between an image and the
//   pointer keyword, as a game's "grab" does): time to the Windows cursor, and to the
//   first painted frame with the colour (the baseline);
// - a canvas game that sets its cursor on every move (an image on its left half, the
//   crosshair on its right): time from a move across the middle to the Windows cursor,
//   against the time a frame lasts at 60 Hz.
// The cursor is read as the system has it (GetCursorInfo); the first image of each kind
// is loaded and drawn once, the rest come from the window's cache (both are reported).
//   bench_cursor.exe [changes] [switches for the runtime's engine, as --no-sandbox]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefRuntime.h"
#include "cef/runtime/base/Base64.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PngMaker.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kTimeoutSeconds = 3;
constexpr DWORD kGapMs = 600;  // apart from a double click
constexpr DWORD kSettleMs = 3000;

class BenchClient : public CefClient, public CefLifeSpanHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override {
    m_browser = browser;
    m_window = browser->GetHost()->GetWindowHandle();
  }
  CefRefPtr<CefBrowser> m_browser;
  std::atomic<HWND> m_window{nullptr};
  IMPLEMENT_REFCOUNTING(BenchClient);
};

class BenchApp : public CefApp {
  IMPLEMENT_REFCOUNTING(BenchApp);
};

std::string HtmlAddress(const std::string& html) { return "data:text/html;base64," + Base64::Encode(html); }

std::string CursorImage() {
  std::vector<uint8_t> png = PngMaker::Encode(32, 32, [](int x, int y) { return (x + y) % 8 < 4 ? RGB(200, 0, 0) : RGB(0, 0, 0); }, true);
  return "data:image/png;base64," + Base64::Encode(std::string(png.begin(), png.end()));
}

// The press page: each press swaps the colour and the cursor.
std::string PressPage(const std::string& image) {
  return HtmlAddress("<html><body style='margin:0;height:100vh;background:#00f;cursor:pointer'><script>"
                 "var n = 0; document.body.onmousedown = function () { n++;"
                 " document.body.style.background = n % 2 ? '#f00' : '#0f0';"
                 " document.body.style.cursor = n % 2 ? 'url(" + image + ") 4 4, pointer' : 'pointer'; };"
                 "</script></body></html>");
}

// The canvas game: its own handler sets its cursor on every move, by the half.
std::string MovePage(const std::string& image) {
  return HtmlAddress("<html><body style='margin:0'><canvas id=c style='display:block;width:100vw;height:100vh'></canvas><script>"
                 "var c = document.getElementById('c'); c.onmousemove = function (e) {"
                 " c.style.cursor = e.clientX < innerWidth / 2 ? 'url(" + image + ") 4 4, crosshair' : 'crosshair'; };"
                 "</script></body></html>");
}

HCURSOR SystemCursor() {
  CURSORINFO info = {};
  info.cbSize = sizeof(info);
  return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

bool Shows(HWND browser, COLORREF colour) {
  HDC dc = GetDC(browser);
  COLORREF c = GetPixel(dc, 10, 10);
  ReleaseDC(browser, dc);
  return WindowPixels::Near(c, colour, 39);
}

double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double s) { return s < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double Worst(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }
int Missed(const std::vector<double>& v) { return static_cast<int>(std::count_if(v.begin(), v.end(), [](double s) { return s < 0; })); }

void Report(const char* what, const std::vector<double>& v) {
  std::printf("  %-58s median %6.1f ms, worst %6.1f ms, %d of %zu not seen\n", what, Median(v) * 1000, Worst(v) * 1000,
              Missed(v), v.size());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int changes = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 30;
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<BenchApp> app(new BenchApp);
  if (CefExecuteProcess(args, app.get(), nullptr) >= 0) return 0;
  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  if (!CefInitialize(args, settings, app.get(), nullptr)) {
    std::fprintf(stderr, "the runtime did not start\n");
    return 1;
  }
  const double scale = GetDpiForSystem() / 96.0;
  const auto px = [scale](int length) { return static_cast<int>(length * scale + 0.5); };
  HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, px(kWidth + 4), px(kHeight + 4),
                                nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(parent);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = px(2);
  info.y = px(2);
  info.width = px(kWidth);
  info.height = px(kHeight);
  info.parent_window = parent;
  const std::string image = CursorImage();
  CefRefPtr<BenchClient> client(new BenchClient);
  CefBrowserHost::CreateBrowser(info, client.get(), "about:blank", CefBrowserSettings(), nullptr);
  PumpUntil([&] { return client->m_window != nullptr; }, 30000);
  HWND browser = client->m_window;
  if (!browser || !client->m_browser) {
    std::fprintf(stderr, "no browser\n");
    return 1;
  }
  PumpFor(1000);
  client->m_browser->GetMainFrame()->LoadURL(PressPage(image));
  PumpFor(kSettleMs);
  const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  // The page's image: none of the system's cursors.
  const auto isImage = [&](HCURSOR c) { return c && c != hand && c != cross && c != arrow; };
  RECT rc;
  GetWindowRect(browser, &rc);
  const int x = (rc.left + rc.right) / 2, y = (rc.top + rc.bottom) / 2;
  SystemInput::MoveTo(x, y);
  if (!PumpUntil([&] { return SystemCursor() == hand; }, 5000))
    std::fprintf(stderr, "the page's own cursor (the pointer keyword) never showed: the figures below mean little\n");
  std::vector<double> toFrame, toImage, toKeyword;
  double firstImage = -1;
  for (int press = 1; press <= changes * 2; ++press) {
    const bool image = press % 2 == 1;
    const COLORREF colour = image ? RGB(255, 0, 0) : RGB(0, 255, 0);
    Stopwatch clock;
    SystemInput::Buttons(x, y);
    double frameAt = -1, cursorAt = -1;
    PumpUntil([&] {
      if (frameAt < 0 && Shows(browser, colour)) frameAt = clock.Seconds();
      const HCURSOR now = SystemCursor();
      if (cursorAt < 0 && (image ? isImage(now) : now == hand)) cursorAt = clock.Seconds();
      return (frameAt >= 0 && cursorAt >= 0) || clock.Seconds() > kTimeoutSeconds;
    }, static_cast<DWORD>(kTimeoutSeconds * 1000));
    toFrame.push_back(frameAt);
    if (press == 1) firstImage = cursorAt;
    else (image ? toImage : toKeyword).push_back(cursorAt);
    PumpFor(kGapMs);
  }

  client->m_browser->GetMainFrame()->LoadURL(MovePage(image));
  PumpFor(kSettleMs);
  const int left = rc.left + (rc.right - rc.left) / 4, right = rc.right - (rc.right - rc.left) / 4;
  SystemInput::MoveTo(right, y);
  PumpFor(500);
  std::vector<double> moveToImage, moveToKeyword;
  double firstMove = -1;
  for (int move = 1; move <= changes * 2; ++move) {
    const bool image = move % 2 == 1;
    // One move of the system's pointer, timed from when it is given.
    const int to = image ? left : right;
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = MulDiv(to, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    Stopwatch clock;
    SetCursorPos(to, y);
    SendInput(1, &in, sizeof(in));
    double at = -1;
    PumpUntil([&] {
      const HCURSOR now = SystemCursor();
      if (image ? isImage(now) : now == cross) at = clock.Seconds();
      return at >= 0 || clock.Seconds() > kTimeoutSeconds;
    }, static_cast<DWORD>(kTimeoutSeconds * 1000));
    if (move == 1) firstMove = at;
    else (image ? moveToImage : moveToKeyword).push_back(at);
    PumpFor(200);
  }
  client->m_browser = nullptr;
  DestroyWindow(parent);
  PumpFor(500);
  CefShutdown();

  std::printf("%d x %d CSS pixels at a scale of %.2f, %d changes of each kind\n", kWidth, kHeight, scale, changes);
  std::printf("a press that changes the page's colour and its cursor:\n");
  Report("press to its frame on screen (the baseline)", toFrame);
  Report("press to the Windows cursor, image (from the cache)", toImage);
  Report("press to the Windows cursor, keyword", toKeyword);
  std::printf("  %-58s %6.1f ms\n", "press to the Windows cursor, image, first (loaded, drawn)", firstImage * 1000);
  const double base = Median(toFrame);
  if (base > 0)
    std::printf("  cursor against frame, medians: image %.2f, keyword %.2f of the press's time to its frame\n",
                Median(toImage) / base, Median(toKeyword) / base);
  std::printf("a canvas game that sets its cursor on every move:\n");
  Report("move to the Windows cursor, image (from the cache)", moveToImage);
  Report("move to the Windows cursor, keyword", moveToKeyword);
  std::printf("  %-58s %6.1f ms\n", "move to the Windows cursor, image, the new page's first", firstMove * 1000);
  std::printf("  a frame at 60 Hz lasts 16.7 ms; the move's median is %.2f frames\n", Median(moveToImage) / (1.0 / 60));
  return 0;
}
