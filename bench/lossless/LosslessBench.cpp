// The picture of a page that stands still against the engine's own lossless picture, and
// the ways to get it, side by side in one run:
// - the engine (bare, nothing between): frames a second and bytes a frame of a JPEG, a
//   PNG and a WebP stream on the text, 2D and WebGL pages, with the page's own rate;
//   the time and bytes of a lossless still (PNG; WebP at quality 100); the fidelity
//   (PSNR) of each stream's frames against the lossless still of the same page;
// - decoders of each format on one core, on the engine's own stills;
// - our window: the painted still page against the engine's lossless capture (text,
//   login page, the 2D game paused), the time from the page's last change to the
//   lossless picture on screen against the engine's own capture time, the client's CPU
//   per refresh, and a moving page's frames (which must never wait for a still).
// Prints figures; asserts nothing.
//   bench_lossless.exe [seconds] [engine switches...]
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "cef/CefBrowserHost.h"
#include "cef/CefClient.h"
#include "cef/CefRuntime.h"
#include "cef/CefString.h"
#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/ImageDecoder.h"
#include "cef/runtime/page/PageScreencast.h"
#include "cef/runtime/window/PageWindow.h"
#include "StillDecoders.h"
#include "tests/support/BareEngine.h"
#include "tests/support/MessagePump.h"
#include "tests/support/PageCommand.h"
#include "tests/support/Stopwatch.h"
#include "tests/support/TextPanelPage.h"
#include "tests/support/WindowPixels.h"

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
constexpr int kCaptures = 7;        // stills timed per page and format
constexpr int kChanges = 10;        // last-change-to-lossless trials
constexpr DWORD kSettleMs = 3000;   // a page comes up and its stream settles
constexpr DWORD kPausedSettleMs = 2500;  // a page made to stand still settles
constexpr int kDecodeRounds = 5;

using nlohmann::json;

double Ms(double seconds) { return seconds * 1000; }

struct Percentiles {
  double median = -1, p95 = -1;
};

Percentiles Of(std::vector<double> v) {
  Percentiles p;
  v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
  std::sort(v.begin(), v.end());
  if (!v.empty()) {
    p.median = v[v.size() / 2];
    p.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
  }
  return p;
}

// PSNR over the colour channels of two BGRX images of one size; infinity when identical,
// negative when they cannot be compared.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return -1;
  double sum = 0;
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
    ++n;
  }
  if (sum == 0) return std::numeric_limits<double>::infinity();
  return 10 * std::log10(255.0 * 255.0 / (sum / n));
}

std::string Db(double psnr) {
  if (psnr < 0) return "n/a";
  if (std::isinf(psnr)) return "identical";
  char text[32];
  std::snprintf(text, sizeof(text), "%.1f dB", psnr);
  return text;
}

std::vector<uint8_t> Bytes(const std::string& base64) {
  std::vector<uint8_t> out;
  Base64::Decode(base64, out);
  return out;
}

// The engine's image (any format the runtime decodes) as BGRX; empty if it is none.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& bytes, int* width = nullptr, int* height = nullptr) {
  ImageDecoder decoder;
  DecodedFrame frame;
  if (!decoder.Decode(bytes.data(), bytes.size(), 1 << 14, 1 << 14, frame, nullptr)) {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    if (!WebpDecoder::Decode(bytes, &w, &h, pixels)) return {};
    if (width) *width = w;
    if (height) *height = h;
    return pixels;
  }
  if (width) *width = frame.width;
  if (height) *height = frame.height;
  return frame.pixels;
}

std::vector<uint8_t> FromWindow(const WindowPixels& w) {
  std::vector<uint8_t> out(w.rgb.size() * 4);
  for (size_t i = 0; i < w.rgb.size(); ++i) {
    out[i * 4] = GetBValue(w.rgb[i]);
    out[i * 4 + 1] = GetGValue(w.rgb[i]);
    out[i * 4 + 2] = GetRValue(w.rgb[i]);
  }
  return out;
}

struct Format {
  const char* name;
  json params;  // of Page.startScreencast and Page.captureScreenshot alike
};

// The stream's formats; the stills have these and the engine's faster encodings too.
const std::vector<Format>& Formats() {
  static const std::vector<Format> formats = {
      {"JPEG q80", {{"format", "jpeg"}, {"quality", 80}}},
      {"PNG", {{"format", "png"}}},
      {"WebP q100", {{"format", "webp"}, {"quality", 100}}},
  };
  return formats;
}

const std::vector<Format>& StillFormats() {
  static const std::vector<Format> formats = {
      {"JPEG q80", {{"format", "jpeg"}, {"quality", 80}}},
      {"PNG", {{"format", "png"}}},
      {"PNG fast", {{"format", "png"}, {"optimizeForSpeed", true}}},
      {"WebP q100", {{"format", "webp"}, {"quality", 100}}},
      {"WebP fast", {{"format", "webp"}, {"quality", 100}, {"optimizeForSpeed", true}}},
  };
  return formats;
}

struct Page {
  const char* name;
  std::string url;
  // Run once it has loaded, to make it stand still (nothing when empty).
  std::string settle;
};

// The game pauses on Space, whoever sends it; its sparks fade out meanwhile.
const char kPauseGame[] = "window.dispatchEvent(new KeyboardEvent('keydown',{key:' '}));0";
// The login page's caret blinks in its focused field: a still page has none.
const char kBlur[] = "document.activeElement&&document.activeElement.blur();0";

std::string GameUrl() {
  const std::string host = CefString(std::wstring(VARNHOLT_LOGIN_HOST_W)).ToString();
  return "https://" + host + "/vrhd/game/?client=2&server=1";
}

std::string LoginUrl() {
  const std::string host = CefString(std::wstring(VARNHOLT_LOGIN_HOST_W)).ToString();
  return "https://" + host + "/vrhd/client/?channel=guanwang_weiduan_vrhd";
}

std::vector<Page> MovingPages() {
  return {{"text (moving)", TextPanelPage::Address(true), ""},
          {"2D game", GameUrl(), ""},
          {"WebGL game", GameUrl() + "&gl=1", ""}};
}

std::vector<Page> StillPages() {
  return {{"text (still)", TextPanelPage::Address(false), ""},
          {"login page", LoginUrl(), kBlur},
          {"2D game paused", GameUrl(), kPauseGame}};
}

const char kCountFrames[] =
    "window.varnholtBenchFrames=0;(function f(){varnholtBenchFrames++;requestAnimationFrame(f)})();0";

// ----- the bare engine -----

struct StreamFigures {
  double framesPerSecond = 0, kilobytesPerFrame = 0, pageRate = 0;
};

struct StillFigures {
  std::vector<double> seconds;
  std::vector<uint8_t> bytes;  // the last still
};

class BareRun {
 public:
  bool Start(const std::vector<std::wstring>& switches, std::wstring* why) {
    if (!m_engine.Start(switches, why)) return false;
    m_session = m_engine.OpenPage(kWidth, kHeight);
    return !m_session.empty();
  }

  void Load(const Page& page) {
    size_t mark = Events().Count();
    m_engine.Call(m_session, "Page.navigate", {{"url", page.url}});
    Events().WaitFor(mark, [](const json& m) { return DevToolsWaiter::IsEvent(m, "Page.loadEventFired"); });
    PumpFor(1000);
    if (!page.settle.empty()) {
      Evaluate(page.settle);
      PumpFor(kPausedSettleMs);
    }
  }

  StreamFigures Stream(const Format& format, double seconds) {
    Events().KeepFrameData(false);
    json params = format.params;
    params["everyNthFrame"] = 1;
    m_engine.Call(m_session, "Page.startScreencast", params);
    PumpFor(1500);
    Evaluate(kCountFrames);
    PumpFor(200);
    const double before = Evaluate("window.varnholtBenchFrames").get<double>();
    const size_t from = Events().Count();
    Stopwatch span;
    PumpFor(static_cast<DWORD>(seconds * 1000));
    const double after = Evaluate("window.varnholtBenchFrames").get<double>();
    const double s = span.Seconds();
    m_engine.Call(m_session, "Page.stopScreencast", json::object());
    PumpFor(300);
    size_t frames = 0, bytes = 0;
    ForFrames(from, [&](const json& params) {
      ++frames;
      bytes += params.value("dataLength", size_t(0)) * 3 / 4;
    });
    StreamFigures f;
    f.framesPerSecond = frames / s;
    f.kilobytesPerFrame = frames ? bytes / 1024.0 / frames : 0;
    f.pageRate = (after - before) / s;
    Events().KeepFrameData(true);
    return f;
  }

  // The first frame of a stream started now (a still page sends one), as bytes, and the
  // time from the start to it.
  std::vector<uint8_t> FirstFrame(const Format& format, double* seconds) {
    Events().KeepFrameData(true);
    json params = format.params;
    params["everyNthFrame"] = 1;
    const size_t mark = Events().Count();
    Stopwatch clock;
    m_engine.Send(m_session, "Page.startScreencast", params);
    int at = Events().WaitFor(mark, [](const json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); },
                              5000);
    *seconds = at >= 0 ? clock.Seconds() : -1;
    std::vector<uint8_t> out;
    if (at >= 0) out = Bytes(EventAt(at)["params"].value("data", std::string()));
    m_engine.Call(m_session, "Page.stopScreencast", json::object());
    PumpFor(200);
    return out;
  }

  StillFigures Still(const Format& format, int times) {
    StillFigures f;
    for (int i = 0; i < times; ++i) {
      Stopwatch clock;
      json r = m_engine.Call(m_session, "Page.captureScreenshot", format.params);
      const double s = clock.Seconds();
      if (!r.is_object()) {
        f.seconds.push_back(-1);
        continue;
      }
      f.seconds.push_back(s);
      f.bytes = Bytes(r.value("data", std::string()));
      PumpFor(100);
    }
    return f;
  }

  // Frames a still page's stream sends over the given time, and how many of them differ
  // from the one before; with a still taken midway when asked.
  std::pair<int, int> QuietFrames(DWORD ms, bool stillMidway) {
    Events().KeepFrameData(true);
    m_engine.Call(m_session, "Page.startScreencast", {{"format", "jpeg"}, {"quality", 80}, {"everyNthFrame", 1}});
    PumpFor(500);
    const size_t from = Events().Count();
    PumpFor(ms / 2);
    if (stillMidway) m_engine.Call(m_session, "Page.captureScreenshot", {{"format", "png"}});
    PumpFor(ms / 2);
    m_engine.Call(m_session, "Page.stopScreencast", json::object());
    int frames = 0, changed = 0;
    std::string last;
    ForFrames(from, [&](const json& params) {
      ++frames;
      std::string data = params.value("data", std::string());
      if (data != last) ++changed;
      last.swap(data);
    });
    return {frames, changed};
  }

  json Evaluate(const std::string& expression) {
    json r = m_engine.Call(m_session, "Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
    return r.is_object() ? r["result"].value("value", json(0)) : json(0);
  }

 private:
  DevToolsWaiter& Events() { return m_engine.Events(); }
  json EventAt(int index) {
    json out;
    Events().WaitFor(static_cast<size_t>(index), [&](const json& m) {
      out = m;
      return true;
    }, 0);
    return out;
  }
  void ForFrames(size_t from, const std::function<void(const json&)>& each) {
    for (int i = static_cast<int>(from);
         (i = Events().WaitFor(i, [](const json& m) { return DevToolsWaiter::IsEvent(m, "Page.screencastFrame"); },
                               0)) >= 0;
         ++i)
      each(EventAt(i)["params"]);
  }

  BareEngine m_engine;
  std::string m_session;
};

// ----- decoders on one core -----

struct Timed {
  double median = -1;
  bool ok = true;
};

Timed Time(int rounds, const std::function<bool()>& decode) {
  std::vector<double> times;
  bool ok = true;
  for (int i = -1; i < rounds; ++i) {
    Stopwatch clock;
    ok = decode() && ok;
    if (i >= 0) times.push_back(clock.Seconds());
  }
  Timed t;
  t.median = Of(times).median;
  t.ok = ok;
  return t;
}

struct Encoded {
  std::string page;
  std::map<std::string, std::vector<uint8_t>> stills;  // by the still format's name
};

void MeasureDecoders(const std::vector<Encoded>& images) {
  // One core, as the figures are per frame on one thread.
  const DWORD_PTR oldMask = SetThreadAffinityMask(GetCurrentThread(), 1);
  WicStillDecoder wic;
  ImageDecoder ours;
  DecodedFrame frame;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  std::printf("\ndecode time per 1437 x 866 image on one core, median of %d (base64 to bytes apart):\n",
              kDecodeRounds);
  std::printf("  %-16s %-10s %8s %9s  %s\n", "page", "format", "KB", "base64", "decoders (ms)");
  for (const Encoded& e : images) {
    auto base64 = [&](const std::vector<uint8_t>& bytes) {
      std::string text = Base64::Encode(std::string(bytes.begin(), bytes.end()));
      std::vector<uint8_t> back;
      return Time(kDecodeRounds, [&] { return Base64::Decode(text, back); }).median;
    };
    auto line = [&](const char* format, const std::vector<uint8_t>& bytes, const std::string& decoders) {
      std::printf("  %-16s %-10s %8.0f %7.2f ms  %s\n", e.page.c_str(), format, bytes.size() / 1024.0,
                  Ms(base64(bytes)), decoders.c_str());
    };
    auto figure = [](const char* name, Timed t) {
      char text[96];
      std::snprintf(text, sizeof(text), "%s %.2f%s; ", name, Ms(t.median), t.ok ? "" : " (failed)");
      return std::string(text);
    };
    for (const auto& still : e.stills) {
      const std::vector<uint8_t>& bytes = still.second;
      const std::string format = still.first;
      std::string figures;
      if (format.compare(0, 4, "JPEG") == 0) {
        figures = figure("libjpeg-turbo", Time(kDecodeRounds, [&] {
                    return ours.Decode(bytes.data(), bytes.size(), kWidth, kHeight, frame, nullptr);
                  })) +
                  figure("WIC", Time(kDecodeRounds, [&] { return wic.Decode(bytes, &w, &h, pixels); }));
      } else if (format.compare(0, 3, "PNG") == 0) {
        figures = figure("libspng (ours)", Time(kDecodeRounds, [&] {
                    return ours.Decode(bytes.data(), bytes.size(), kWidth, kHeight, frame, nullptr);
                  })) +
                  figure("libspng, checksums unchecked", Time(kDecodeRounds, [&] {
                    return SpngUnchecked::Decode(bytes, &w, &h, pixels);
                  })) +
                  figure("stb_image", Time(kDecodeRounds, [&] { return StbPngDecoder::Decode(bytes, &w, &h, pixels); })) +
                  figure("WIC", Time(kDecodeRounds, [&] { return wic.Decode(bytes, &w, &h, pixels); }));
      } else {
        figures = figure("libwebp", Time(kDecodeRounds, [&] { return WebpDecoder::Decode(bytes, &w, &h, pixels); })) +
                  figure("WIC", Time(1, [&] { return wic.Decode(bytes, &w, &h, pixels); }));
      }
      line(format.c_str(), bytes, figures);
    }
  }
  SetThreadAffinityMask(GetCurrentThread(), oldMask);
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

double ProcessCpuSeconds() {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& f) {
    return (static_cast<double>(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
}

PageWindow* WindowOf(HWND browser) { return reinterpret_cast<PageWindow*>(GetWindowLongPtrW(browser, GWLP_USERDATA)); }

uint64_t LosslessShown(HWND browser) {
  PageWindow* w = WindowOf(browser);
  return w ? w->GetPaintStats().losslessShown : 0;
}

// The engine's own lossless picture of our page as it is now, as BGRX.
std::vector<uint8_t> EngineLossless(CefRefPtr<CefBrowser> page) {
  json r = PageCommand::Send(page, "Page.captureScreenshot", {{"format", "png"}});
  return r.is_object() ? Pixels(Bytes(r.value("data", std::string()))) : std::vector<uint8_t>();
}

void LoadOurs(CefRefPtr<CefBrowser> page, const Page& p) {
  page->GetMainFrame()->LoadURL(p.url);
  PumpFor(kSettleMs);
  if (!p.settle.empty()) {
    PageCommand::Evaluate(page, p.settle);
    PumpFor(kPausedSettleMs);
  }
}

struct ClientFigures {
  std::vector<std::pair<std::string, double>> stillPsnr;
  std::vector<double> changeToLossless;
  std::vector<double> changeToFrame;  // its JPEG frame painted
  double cpuPerChangeMs = 0, cpuIdleMs = 0, losslessDecodeMs = 0, jpegDecodeMs = 0;
  uint64_t stillsDecoded = 0, jpegsDecoded = 0;  // over the changes
  std::vector<std::string> moving;
};

ClientFigures MeasureOurs(HWND browser, CefRefPtr<CefBrowser> page, double seconds) {
  ClientFigures out;
  for (const Page& p : StillPages()) {
    LoadOurs(page, p);
    // Right after a lossless still (a paused game's counters still change now and then).
    const uint64_t stills = LosslessShown(browser);
    PumpUntil([&] { return LosslessShown(browser) > stills; }, 3000);
    std::vector<uint8_t> painted = FromWindow(WindowPixels::Read(browser));
    std::vector<uint8_t> engine = EngineLossless(page);
    out.stillPsnr.push_back({p.name, Psnr(painted, engine)});
  }

  // The page's last change to its lossless picture on screen.
  LoadOurs(page, StillPages()[0]);
  PumpFor(1000);
  PageWindow* window = WindowOf(browser);
  const FrameDecoder::Stats d0 = window->GetDecodeStats();
  const double cpu0 = ProcessCpuSeconds();
  Stopwatch changes;
  for (int i = 0; i < kChanges; ++i) {
    const uint64_t before = LosslessShown(browser);
    const uint64_t framesBefore = window->GetPaintStats().framesShown;
    PageCommand::Evaluate(page, "varnholtChange()");
    Stopwatch clock;  // the page has changed by the time the call returns
    PumpUntil([&] { return window->GetPaintStats().framesShown > framesBefore; }, 3000);
    out.changeToFrame.push_back(clock.Seconds());
    bool seen = PumpUntil([&] { return LosslessShown(browser) > before; }, 3000);
    out.changeToLossless.push_back(seen ? clock.Seconds() : -1);
    PumpFor(400);
  }
  const double cpu1 = ProcessCpuSeconds();
  const double changesSeconds = changes.Seconds();
  const FrameDecoder::Stats d1 = window->GetDecodeStats();
  out.cpuPerChangeMs = Ms(cpu1 - cpu0) / kChanges;
  // The baseline: the same still page over the same time with no change (the runtime's
  // and Wine's own upkeep, which the figure above holds too).
  PumpFor(static_cast<DWORD>(changesSeconds * 1000));
  out.cpuIdleMs = Ms(ProcessCpuSeconds() - cpu1) / kChanges;
  const uint64_t lossless = d1.losslessDecoded - d0.losslessDecoded;
  const uint64_t jpegs = (d1.decoded - d0.decoded) - lossless;
  out.stillsDecoded = lossless;
  out.jpegsDecoded = jpegs;
  if (lossless) out.losslessDecodeMs = (d1.losslessDecodeMicroseconds - d0.losslessDecodeMicroseconds) / 1000.0 / lossless;
  if (jpegs)
    out.jpegDecodeMs = ((d1.decodeMicroseconds - d0.decodeMicroseconds) -
                        (d1.losslessDecodeMicroseconds - d0.losslessDecodeMicroseconds)) / 1000.0 / jpegs;

  // Moving pages: their frames as they come, and any lossless still among them.
  for (const Page& p : MovingPages()) {
    LoadOurs(page, p);
    const FramePresenter::PaintStats a = window->GetPaintStats();
    const FrameDecoder::Stats da = window->GetDecodeStats();
    Stopwatch span;
    PumpFor(static_cast<DWORD>(seconds * 1000));
    const double s = span.Seconds();
    const FramePresenter::PaintStats b = window->GetPaintStats();
    const FrameDecoder::Stats db = window->GetDecodeStats();
    char text[256];
    std::snprintf(text, sizeof(text), "%s: %.1f frames/s delivered, %.1f painted, %llu lossless stills painted",
                  p.name, (db.submitted - da.submitted) / s, (b.framesShown - a.framesShown) / s,
                  static_cast<unsigned long long>(b.losslessShown - a.losslessShown));
    out.moving.push_back(text);
  }
  return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const double seconds = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 5;
  CefMainArgs args(GetModuleHandleW(nullptr));
  CefRefPtr<BenchApp> app(new BenchApp);
  if (CefExecuteProcess(args, app.get(), nullptr) >= 0) return 0;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::vector<std::wstring> switches;
  for (int i = 2; i < argc; ++i) switches.push_back(argv[i]);

  // The bare engine first, alone on the machine's cores.
  std::wstring why;
  std::vector<Encoded> images;
  {
    BareRun bare;
    if (!bare.Start(switches, &why)) {
      std::fwprintf(stderr, L"engine: %ls\n", why.c_str());
      return 1;
    }
    std::printf("the engine's streams, %d x %d, %.0f s each (bytes as decoded from base64):\n", kWidth, kHeight,
                seconds);
    for (const Page& p : MovingPages()) {
      bare.Load(p);
      for (const Format& f : Formats()) {
        StreamFigures s = bare.Stream(f, seconds);
        std::printf("  %-16s %-10s %5.1f frames/s, %6.1f KB a frame, the page's own rate %5.1f fps\n", p.name,
                    f.name, s.framesPerSecond, s.kilobytesPerFrame, s.pageRate);
      }
    }
    std::printf("\nstill pages: the engine's lossless stills (request to reply) and each stream's first frame "
                "against the PNG still:\n");
    for (const Page& p : StillPages()) {
      bare.Load(p);
      std::pair<int, int> quiet = bare.QuietFrames(2000, false);
      std::pair<int, int> withStill = bare.QuietFrames(2000, true);
      std::printf("  %s: a JPEG stream sends %d frames in 2 s (%d differing), %d (%d) with a PNG still taken midway\n",
                  p.name, quiet.first, quiet.second, withStill.first, withStill.second);
      Encoded e;
      e.page = p.name;
      for (const Format& f : StillFormats()) {
        StillFigures s = bare.Still(f, kCaptures);
        Percentiles t = Of(s.seconds);
        e.stills[f.name] = s.bytes;
        std::printf("    still %-10s %7.1f KB, median %6.1f ms, p95 %6.1f ms\n", f.name, s.bytes.size() / 1024.0,
                    Ms(t.median), Ms(t.p95));
      }
      const std::vector<uint8_t> reference = Pixels(e.stills["PNG"]);
      for (const auto& still : e.stills)
        std::printf("    still %-10s against the PNG still: PSNR %s\n", still.first.c_str(),
                    Db(Psnr(Pixels(still.second), reference)).c_str());
      for (const Format& f : Formats()) {
        std::vector<double> starts;
        std::vector<uint8_t> frame;
        for (int i = 0; i < 3; ++i) {
          double seconds = -1;
          frame = bare.FirstFrame(f, &seconds);
          starts.push_back(seconds);
        }
        std::printf("    stream %-10s first frame %7.1f KB, median %.1f ms from its start, PSNR %s against the PNG still\n",
                    f.name, frame.size() / 1024.0, Ms(Of(starts).median), Db(Psnr(Pixels(frame), reference)).c_str());
      }
      images.push_back(e);
    }
  }
  MeasureDecoders(images);

  CefSettings settings;
  settings.multi_threaded_message_loop = 1;
  if (!CefInitialize(args, settings, app.get(), nullptr)) {
    std::fprintf(stderr, "the runtime did not start\n");
    return 1;
  }
  HWND parent = CreateWindowExW(0, L"STATIC", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, kWidth + 3, kHeight + 34,
                                nullptr, nullptr, nullptr, nullptr);
  CefWindowInfo info;
  info.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  info.x = 2;
  info.y = 32;
  info.width = kWidth;
  info.height = kHeight;
  info.parent_window = parent;
  CefRefPtr<BenchClient> client(new BenchClient);
  CefBrowserHost::CreateBrowser(info, client.get(), "about:blank", CefBrowserSettings(), nullptr);
  PumpUntil([&] { return client->m_window != nullptr; }, 30000);
  HWND browser = client->m_window;
  CefRefPtr<CefBrowser> page = client->m_browser;
  if (!browser || !page) {
    std::fprintf(stderr, "no browser\n");
    return 1;
  }
  ClientFigures ours = MeasureOurs(browser, page, seconds);
  client->m_browser = nullptr;
  page = nullptr;
  DestroyWindow(parent);
  PumpFor(500);
  CefShutdown();

  std::printf("\nour window, a still page painted against the engine's lossless capture of it:\n");
  for (const auto& s : ours.stillPsnr) std::printf("  %-16s PSNR %s\n", s.first.c_str(), Db(s.second).c_str());
  Percentiles change = Of(ours.changeToLossless);
  std::printf("the page's last change to the lossless picture on screen (%d changes): median %.1f ms, p95 %.1f ms "
              "(to its JPEG frame painted: median %.1f ms; the quiet time %u ms)\n",
              kChanges, Ms(change.median), Ms(change.p95), Ms(Of(ours.changeToFrame).median), PageScreencast::kQuietMs);
  std::printf("our CPU per change (its JPEG frame and its lossless still): %.2f ms against %.2f ms over the same "
              "time unchanged; decode of the still %.2f ms, of the JPEG frame %.2f ms (%llu stills and %llu JPEG "
              "frames decoded for %d changes)\n",
              ours.cpuPerChangeMs, ours.cpuIdleMs, ours.losslessDecodeMs, ours.jpegDecodeMs,
              static_cast<unsigned long long>(ours.stillsDecoded), static_cast<unsigned long long>(ours.jpegsDecoded),
              kChanges);
  for (const std::string& line : ours.moving) std::printf("  %s\n", line.c_str());
  CoUninitialize();
  return 0;
}
