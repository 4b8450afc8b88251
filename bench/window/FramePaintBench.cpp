// How many of the frames presented at 60 a second the browser window paints at the game's
// page size, and what the decoders' threads cost. Prints figures; asserts nothing.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cef/runtime/window/PageChannel.h"
#include "cef/runtime/window/PageWindow.h"
#include "tests/support/JpegMaker.h"

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
// At 60 frames a second the set repeats once a second. The frames are encoded before the run, so
// making them takes no time from the presenting loop.
constexpr int kDistinctFrames = 60;
constexpr double kFrameIntervalMs = 1000.0 / 60.0;
constexpr float kJpegQuality = 0.8f;  // what the engine is asked for

// Swallows everything the window sends to its page; a Reply handed to SendPageCommand is never
// called.
class NullChannel : public PageChannel {
 public:
  void SendPageCommand(const std::string&, const nlohmann::json&, Reply) override {}
  void OnViewResized(int, int) override {}
  void OnViewFocusChanged(bool) override {}
  void OnViewShown() override {}
  void OnViewHidden() override {}
  void OnViewDestroyed() override {}
};

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Written by UiThread and read by main only after that thread has ended, so it needs no lock.
struct Result {
  uint64_t presented = 0;
  FrameDecoder::Stats decode;
  FramePresenter::PaintStats paint;
  double seconds = 0;
};

// Lives on main's stack together with the frames it points to; both must outlast UiThread.
struct Run {
  HWND parent;
  const std::vector<std::string>* frames;
  double seconds;
  Result result;
};

// Owns the browser window for the whole run: creates it, presents frames on schedule, pumps its
// messages and collects the figures before the window goes. The channel is declared before the
// window so that it is destroyed after it.
DWORD WINAPI UiThread(LPVOID param) {
  Run* run = static_cast<Run*>(param);
  NullChannel channel;
  CefWindowInfo info;
  info.SetAsChild(run->parent, {0, 0, kWidth, kHeight});
  std::unique_ptr<BrowserWindow> window = BrowserWindow::Create(info, &channel);
  if (!window) return 1;
  auto start = std::chrono::steady_clock::now();
  auto end = start + std::chrono::milliseconds(static_cast<int>(run->seconds * 1000));
  double next = 0;
  size_t i = 0;
  for (;;) {
    auto now = std::chrono::steady_clock::now();
    double elapsed = Ms(now - start);
    // At most one frame goes out per pass, so messages are pumped between frames. The due time
    // moves by a fixed step and not from now, so a late loop catches up: at 40 ms with 16.7 due,
    // it presents, then presents again for 33.3, then waits for 50.
    if (now < end && elapsed >= next) {
      const std::string& f = (*run->frames)[i++ % run->frames->size()];
      window->PresentFrame(f);
      ++run->result.presented;
      next += kFrameIntervalMs;
    }
    // Half a second after the last frame for the decoders to finish.
    if (now >= end + std::chrono::milliseconds(500)) break;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Clamped at zero because a negative value must not reach the cast to DWORD. The wait is at
    // most 5 ms and ends early when a message arrives.
    double wait = std::max(0.0, next - Ms(std::chrono::steady_clock::now() - start));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(wait, 5.0)),
                              QS_ALLINPUT);
  }
  // The counters are on PageWindow, not on the interface; the cast relies on Create having made
  // one.
  PageWindow* page = static_cast<PageWindow*>(window.get());
  run->result.decode = page->GetDecodeStats();
  run->result.paint = page->GetPaintStats();
  // The presenting time alone: the half second of draining is left out of the rates.
  run->result.seconds = run->seconds;
  return 0;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  // atof gives 0 for text that is not a number, which falls back to 10 seconds like a negative
  // value.
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (seconds <= 0) seconds = 10.0;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);

  std::printf("making %d distinct %dx%d frames (jpeg quality %.0f)...\n", kDistinctFrames, kWidth,
              kHeight, kJpegQuality * 100);
  std::vector<std::string> frames;
  size_t bytes = 0;
  for (int i = 0; i < kDistinctFrames; ++i) {
    frames.push_back(JpegMaker::ToBase64(
        JpegMaker::Encode(kWidth, kHeight, JpegMaker::GameLikeFrame(i, kWidth, kHeight), kJpegQuality)));
    // Four base64 characters carry three bytes: 400,000 characters count as 300,000 bytes of JPEG.
    bytes += frames.back().size() * 3 / 4;
  }
  std::printf("mean frame size: %.0f KB\n", bytes / 1024.0 / kDistinctFrames);

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &ParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VarnholtBenchParent";
  RegisterClassExW(&wc);
  RECT frame = {0, 0, kWidth, kHeight};
  // Grows the rectangle by the borders and caption so that the client area is the page's size. Its
  // left and top turn negative, hence the subtractions below.
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, wc.hInstance, nullptr);
  Run run = {parent, &frames, seconds, {}};
  HANDLE thread = CreateThread(nullptr, 0, &UiThread, &run, 0, nullptr);
  // The child window belongs to another thread, and messages that thread sends to the parent are
  // answered only while this one pumps. A plain endless wait here could leave both threads stuck.
  while (WaitForSingleObject(thread, 0) == WAIT_TIMEOUT) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    MsgWaitForMultipleObjects(1, &thread, FALSE, 50, QS_ALLINPUT);
  }
  CloseHandle(thread);
  DestroyWindow(parent);

  const Result& r = run.result;
  double presentedPerSecond = r.presented / r.seconds;
  double shownPerSecond = r.paint.framesShown / r.seconds;
  std::printf("presented %llu frames in %.1f s (%.1f a second)\n",
              static_cast<unsigned long long>(r.presented), r.seconds, presentedPerSecond);
  std::printf("decoded %llu, failed %llu, dropped as stale %llu, mean decode %.1f ms (parallel)\n",
              static_cast<unsigned long long>(r.decode.decoded),
              static_cast<unsigned long long>(r.decode.failed),
              static_cast<unsigned long long>(r.decode.dropped),
              r.decode.decoded ? r.decode.decodeMicroseconds / 1000.0 / r.decode.decoded : 0.0);
  if (r.paint.framesShown)
    std::printf("from PresentFrame to painted: mean %.2f ms, of which from decoded to painted (the hand-over "
                "to the window's thread and the paint) %.2f ms\n",
                r.paint.presentToPaintMicroseconds / 1000.0 / r.paint.framesShown,
                r.paint.decodedToPaintMicroseconds / 1000.0 / r.paint.framesShown);
  // With 600 frames presented in 10 s and 570 painted, this prints 57.0 a second and 0.950 twice.
  // If only 540 were presented and all were painted, the ratios are 1.000 and 0.900, which tells a
  // slow presenter from a slow painter.
  std::printf("painted %llu frames (%.1f a second): %.3f of those presented, %.3f of 60 Hz\n",
              static_cast<unsigned long long>(r.paint.framesShown), shownPerSecond,
              r.presented ? static_cast<double>(r.paint.framesShown) / r.presented : 0.0,
              shownPerSecond / 60.0);
  CoUninitialize();
  return 0;
}
