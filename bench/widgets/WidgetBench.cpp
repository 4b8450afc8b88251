// A select's list, side by side in one run:
// - the engine alone, its own list (a separate widget): the time of the lossless capture
//   that shows it (the only way to see it: the stream never does), and whether a pointer
//   move over its rows reaches it (the highlight on the captured picture);
// - our window, the list drawn in the page: the time from a real click on the control to
//   the list on screen and from a real move to the highlighted row on screen, against
//   the engine's capture time; the list on screen against the engine's lossless capture
//   of the same list (PSNR), and against the engine's own list's look.
// - a date input in our window: a real click on its icon to the client's calendar on
//   screen, against Alt+Down to the engine's own picker on screen (in lossless stills).
// Prints figures; asserts nothing.
//   bench_widgets.exe [trials] [engine switches...]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefRuntime.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/ImageDecoder.h"
#include "tests/support/BareEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PageCommand.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/SystemInput.h"
#include "tests/support/WindowPixels.h"

namespace {

using nlohmann::json;

constexpr int kWidth = 640;
constexpr int kHeight = 560;
constexpr DWORD kSettleMs = 2500;
constexpr DWORD kWaitMs = 3000;
constexpr COLORREF kHighlight = RGB(0x19, 0x67, 0xd2);  // the engine's highlighted row
constexpr COLORREF kListBackground = RGB(0xef, 0xef, 0xef);
constexpr int kTolerance = 24;
// The list's box on the page: under the control at (20, 20), 200 wide.
constexpr RECT kList = {20, 40, 220, 500};

std::string DataUrl(const std::string& html) {
  std::string url = "data:text/html,";
  for (char c : html) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      url += c;
    } else {
      char hex[4];
      std::snprintf(hex, sizeof(hex), "%%%02X", static_cast<unsigned char>(c));
      url += hex;
    }
  }
  return url;
}

std::string PageUrl() {
  std::string html = "<body style='margin:0;background:#fff'><select id=s style='position:absolute;left:20px;top:20px;width:200px'>";
  for (int i = 0; i < 30; ++i) html += "<option>Server " + std::to_string(i) + "</option>";
  html += "</select></body>";
  return DataUrl(html);
}

double Ms(double seconds) { return seconds * 1000; }

double Median(std::vector<double> v) {
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// BGRX pixels of a PNG or JPEG the engine sent (base64), with its width.
std::vector<uint8_t> Decode(const std::string& base64, int* width) {
  std::vector<uint8_t> bytes;
  Base64::Decode(base64, bytes);
  ImageDecoder decoder;
  DecodedFrame frame;
  if (!decoder.Decode(bytes.data(), bytes.size(), 1 << 14, 1 << 14, frame, nullptr)) return {};
  *width = frame.width;
  return frame.pixels;
}

// The list's box of the engine's picture of the page (base64 PNG), as RGB.
std::vector<COLORREF> ListOf(const std::string& base64) {
  int width = 0;
  const std::vector<uint8_t> bgrx = Decode(base64, &width);
  std::vector<COLORREF> out;
  if (bgrx.empty()) return out;
  for (int y = kList.top; y < kList.bottom; ++y)
    for (int x = kList.left; x < kList.right; ++x) {
      const size_t i = (static_cast<size_t>(y) * width + x) * 4;
      if (i + 2 >= bgrx.size()) return {};
      out.push_back(RGB(bgrx[i + 2], bgrx[i + 1], bgrx[i]));
    }
  return out;
}

double Psnr(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const int d[3] = {GetRValue(a[i]) - GetRValue(b[i]), GetGValue(a[i]) - GetGValue(b[i]),
                      GetBValue(a[i]) - GetBValue(b[i])};
    for (int k = 0; k < 3; ++k) sum += d[k] * d[k];
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / (a.size() * 3.0)));
}

std::string Db(double psnr) {
  if (psnr < 0) return "n/a";
  if (std::isinf(psnr)) return "identical";
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f dB", psnr);
  return text;
}

bool IsHighlight(COLORREF c) { return WindowPixels::Near(c, kHighlight, kTolerance); }

// ----- the engine alone -----

struct EngineFigures {
  std::vector<double> captureSeconds;  // a lossless capture while the list is open
  bool opened = false;
  bool followsPointer = false;  // the sixth row highlighted after a move over it
  std::vector<COLORREF> list;   // the engine's own list as captured
};

EngineFigures MeasureEngine(const std::vector<std::wstring>& switches, int trials) {
  EngineFigures f;
  BareEngine engine;
  std::wstring why;
  if (!engine.Start(switches, &why)) {
    std::fwprintf(stderr, L"engine: %ls\n", why.c_str());
    return f;
  }
  const std::string session = engine.OpenPage(kWidth, kHeight);
  engine.Call(session, "Page.navigate", {{"url", PageUrl()}});
  PumpFor(kSettleMs);
  auto mouse = [&](const char* type, int x, int y, bool button) {
    engine.Call(session, "Input.dispatchMouseEvent",
                {{"type", type}, {"x", x}, {"y", y}, {"button", button ? "left" : "none"}, {"clickCount", button ? 1 : 0}});
  };
  mouse("mouseMoved", 60, 30, false);
  mouse("mousePressed", 60, 30, true);
  mouse("mouseReleased", 60, 30, true);
  PumpFor(500);
  json open = engine.Call(session, "Runtime.evaluate", {{"expression", "s.matches(':open')"}, {"returnByValue", true}});
  f.opened = open.is_object() && open["result"].value("value", false);
  for (int i = 0; i < trials; ++i) {
    Stopwatch clock;
    json r = engine.Call(session, "Page.captureScreenshot", {{"format", "png"}, {"optimizeForSpeed", true}});
    f.captureSeconds.push_back(r.is_object() ? clock.Seconds() : -1);
    if (r.is_object() && f.list.empty()) f.list = ListOf(r.value("data", std::string()));
  }
  // Over the sixth row (rows of 24 pixels from y 40).
  mouse("mouseMoved", 60, 40 + 5 * 24 + 12, false);
  PumpFor(500);
  json r = engine.Call(session, "Page.captureScreenshot", {{"format", "png"}});
  if (r.is_object()) {
    int width = 0;
    const std::vector<uint8_t> pixels = Decode(r.value("data", std::string()), &width);
    const size_t i = (static_cast<size_t>(40 + 5 * 24 + 12) * width + 22) * 4;
    f.followsPointer = i + 2 < pixels.size() && IsHighlight(RGB(pixels[i + 2], pixels[i + 1], pixels[i]));
  }
  return f;
}

// ----- our window -----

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

struct OurFigures {
  std::vector<double> clickToList, moveToRow;
  std::vector<double> psnrAgainstCapture;  // the list on screen against the engine's capture of it
  std::vector<COLORREF> list;              // our list on screen as it opened, first trial
  int chosen = 0;                          // trials whose click chose nothing (must stay 0 changes)
};

// Waits until the window's pixel at (x, y) of the page is colour; seconds, or -1.
double UntilShown(HWND browser, int x, int y, COLORREF colour, const Stopwatch& clock) {
  bool shown = false;
  const DWORD start = GetTickCount();
  while (!shown && GetTickCount() - start < kWaitMs) {
    shown = WindowPixels::Near(WindowPixels::InWindow(browser, x, y), colour, kTolerance);
    if (!shown) Sleep(1);
  }
  return shown ? clock.Seconds() : -1;
}

OurFigures MeasureOurs(HWND browser, CefRefPtr<CefBrowser> page, int trials) {
  OurFigures f;
  page->GetMainFrame()->LoadURL(PageUrl());
  PumpFor(kSettleMs);
  POINT origin = {0, 0};
  ClientToScreen(browser, &origin);
  SetForegroundWindow(GetAncestor(browser, GA_ROOT));
  SetFocus(browser);
  // Where the page draws its rows (the centre line of each), learnt from one opening.
  SystemInput::Click(origin.x + 60, origin.y + 30);
  PumpUntil([&] { return PageCommand::Evaluate(page, "s.matches(':open')") == json(true); }, kWaitMs);
  const json rows = PageCommand::Evaluate(
      page, "Array.from(s.options).slice(0,10).map(function(o){var b=o.getBoundingClientRect();return b.y+b.height/2})");
  SystemInput::Key(VK_ESCAPE, true);
  SystemInput::Key(VK_ESCAPE, false);
  PumpFor(800);
  if (!rows.is_array() || rows.size() < 10) return f;
  auto rowY = [&](size_t k) { return static_cast<int>(rows[k].get<double>()); };
  for (int i = 0; i < trials; ++i) {
    SystemInput::MoveTo(origin.x + 60, origin.y + 30);
    PumpFor(300);
    Stopwatch click;
    SystemInput::Click(origin.x + 60, origin.y + 30);
    // The list's second row, on the list's own background.
    f.clickToList.push_back(UntilShown(browser, 22, rowY(1), kListBackground, click));
    PumpFor(600);
    // As the engine's own list shows it: opened, the pointer still on the control.
    if (f.list.empty()) f.list = WindowPixels::Read(browser, kList).rgb;
    const size_t row = 3 + i % 6;
    Stopwatch move;
    SystemInput::MoveTo(origin.x + 60, origin.y + rowY(row));
    f.moveToRow.push_back(UntilShown(browser, 22, rowY(row), kHighlight, move));
    PumpFor(600);  // the page stands still: its lossless picture is on screen
    const WindowPixels shown = WindowPixels::Read(browser, kList);
    json r = PageCommand::Send(page, "Page.captureScreenshot", {{"format", "png"}});
    if (r.is_object()) f.psnrAgainstCapture.push_back(Psnr(shown.rgb, ListOf(r.value("data", std::string()))));
    SystemInput::Key(VK_ESCAPE, true);
    SystemInput::Key(VK_ESCAPE, false);
    PumpFor(500);
  }
  const json value = PageCommand::Evaluate(page, "s.value");
  f.chosen = value.is_string() && value.get<std::string>() != "Server 0";
  return f;
}

struct DateFigures {
  std::vector<double> clickToCalendar, keysToStill;
};

// The share of a window rectangle that is not the page's white background.
double Drawn(HWND window, const RECT& rc) {
  const WindowPixels pixels = WindowPixels::Read(window, rc);
  if (pixels.rgb.empty()) return 0;
  size_t drawn = 0;
  for (COLORREF c : pixels.rgb) drawn += !WindowPixels::Near(c, RGB(255, 255, 255), 16);
  return static_cast<double>(drawn) / pixels.rgb.size();
}

DateFigures MeasureDates(HWND browser, CefRefPtr<CefBrowser> page, int trials) {
  DateFigures f;
  page->GetMainFrame()->LoadURL(DataUrl(
      "<body style='margin:0;background:#fff'><input id=d type=date value=2020-05-10 "
      "style='position:absolute;left:20px;top:20px;width:160px;height:24px;box-sizing:border-box'></body>"));
  PumpFor(kSettleMs);
  POINT origin = {0, 0};
  ClientToScreen(browser, &origin);
  SetForegroundWindow(GetAncestor(browser, GA_ROOT));
  SetFocus(browser);
  const RECT below = {20, 50, 220, 250};  // where the engine's picker shows
  auto calendarShown = [] {
    HWND w = FindWindowW(L"VarnholtDateCalendar", nullptr);
    return w && IsWindowVisible(w);
  };
  for (int i = 0; i < trials; ++i) {
    Stopwatch click;
    SystemInput::Click(origin.x + 168, origin.y + 32);
    bool shown = false;
    const DWORD start = GetTickCount();
    while (!(shown = calendarShown()) && GetTickCount() - start < kWaitMs) Sleep(1);
    f.clickToCalendar.push_back(shown ? click.Seconds() : -1);
    PumpFor(300);
    SystemInput::Key(VK_ESCAPE, true);
    SystemInput::Key(VK_ESCAPE, false);
    PumpFor(600);

    SystemInput::Click(origin.x + 30, origin.y + 32);  // the field's first part: focus, no picker
    PumpFor(400);
    Stopwatch keys;
    SystemInput::Chord({VK_MENU, VK_DOWN});
    shown = false;
    const DWORD from = GetTickCount();
    while (!(shown = Drawn(browser, below) > 0.05) && GetTickCount() - from < kWaitMs) Sleep(1);
    f.keysToStill.push_back(shown ? keys.Seconds() : -1);
    PumpFor(300);
    SystemInput::Key(VK_ESCAPE, true);
    SystemInput::Key(VK_ESCAPE, false);
    PumpFor(800);
  }
  return f;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const int trials = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 10;
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<BenchApp> app(new BenchApp);
  if (CefExecuteProcess(args, app.get(), nullptr) >= 0) return 0;
  std::vector<std::wstring> switches;
  for (int i = 2; i < argc; ++i) switches.push_back(argv[i]);

  const EngineFigures engine = MeasureEngine(switches, trials);

  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  if (!CefInitialize(args, settings, app.get(), nullptr)) {
    std::fprintf(stderr, "the runtime did not start\n");
    return 1;
  }
  HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.width = kWidth;
  info.height = kHeight;
  info.parent_window = parent;
  CefRefPtr<BenchClient> client(new BenchClient);
  CefBrowserHost::CreateBrowser(info, client.get(), "about:blank", CefBrowserSettings(), nullptr);
  PumpUntil([&] { return client->m_window != nullptr; }, 30000);
  HWND browser = client->m_window;
  if (!browser || !client->m_browser) {
    std::fprintf(stderr, "no browser\n");
    return 1;
  }
  const OurFigures ours = MeasureOurs(browser, client->m_browser, trials);
  const DateFigures dates = MeasureDates(browser, client->m_browser, trials);
  client->m_browser = nullptr;
  DestroyWindow(parent);
  PumpFor(500);
  CefShutdown();

  const double capture = Median(engine.captureSeconds);
  std::printf("a select's list of 30 rows, %d trials, medians:\n", trials);
  std::printf("  the engine alone, its own list: opened by a click %s; a lossless capture of it %.1f ms (the only "
              "picture of it: the stream never shows it); its highlight after a move over a row: %s\n",
              engine.opened ? "yes" : "no", Ms(capture), engine.followsPointer ? "follows" : "stays on the first row");
  const double click = Median(ours.clickToList), move = Median(ours.moveToRow);
  std::printf("  our window, the list in the page: a click to the list on screen %.1f ms (%.2f x the engine's "
              "capture time), a move to its highlighted row on screen %.1f ms (%.2f x)\n",
              Ms(click), capture > 0 ? click / capture : -1, Ms(move), capture > 0 ? move / capture : -1);
  std::printf("  the list on screen against the engine's lossless capture of it: PSNR %s (median of %zu)\n",
              Db(Median(ours.psnrAgainstCapture)).c_str(), ours.psnrAgainstCapture.size());
  std::printf("  the list in the page against the engine's own list (its look): PSNR %s\n",
              Db(Psnr(ours.list, engine.list)).c_str());
  std::printf("  Escape after each: the value %s\n", ours.chosen ? "CHANGED" : "unchanged");
  const double calendar = Median(dates.clickToCalendar), still = Median(dates.keysToStill);
  std::printf("a date input, %d trials, medians: Alt+Down to the engine's own picker on screen (lossless stills) "
              "%.1f ms; ",
              trials, Ms(still));
  if (calendar < 0)
    std::printf("a click on its icon: the client's calendar did not show\n");
  else
    std::printf("a click on its icon to the client's calendar on screen %.1f ms (%.2f x)\n", Ms(calendar),
                still > 0 ? calendar / still : -1);
  return 0;
}
