// How many of the frames presented at 60 a second the browser window paints, and what a
// decode costs, at the game's page size. Prints figures; asserts nothing.
#include <windows.h>
#include <objbase.h>
#include <wincodec.h>
#include <wincrypt.h>
#include <wrl/client.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cef/runtime/PageChannel.h"
#include "cef/runtime/window/JpegDecoder.h"
#include "cef/runtime/window/PageWindow.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
constexpr int kDistinctFrames = 60;
constexpr double kFrameIntervalMs = 1000.0 / 60.0;
constexpr float kJpegQuality = 0.8f;  // what the engine is asked for

class NullChannel : public PageChannel {
 public:
  void SendPageCommand(const std::string&, const nlohmann::json&, Reply) override {}
  void OnViewResized(int, int) override {}
  void OnViewFocusChanged(bool) override {}
  void OnViewShown() override {}
  void OnViewDestroyed() override {}
};

// A frame like an animated game page: gradients, moving shapes and lines of text, about
// the size of the engine's frames of such a page.
std::vector<BYTE> DrawFrame(int index) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = kWidth;
  bmi.bmiHeader.biHeight = -kHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BYTE* p = static_cast<BYTE*>(bits);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      BYTE* px = p + (static_cast<size_t>(y) * kWidth + x) * 4;
      px[0] = static_cast<BYTE>((x + index * 4) & 0xFF);
      px[1] = static_cast<BYTE>((y * 255) / kHeight);
      px[2] = static_cast<BYTE>(96 + ((x + y + index * 3) % 160) / 2);
    }
  SetBkMode(dc, TRANSPARENT);
  for (int line = 0; line < 40; ++line) {
    wchar_t text[128];
    swprintf(text, 128, L"Frame %d, line %d: the stars fall and the score climbs", index, line);
    SetTextColor(dc, RGB(255 - line * 5, 255, line * 6));
    TextOutW(dc, 20 + (index * 7 + line * 13) % 400, line * 21, text, static_cast<int>(wcslen(text)));
  }
  HBRUSH brush = CreateSolidBrush(RGB(240, 200, 30));
  RECT star = {100 + index * 20, 500, 180 + index * 20, 580};
  FillRect(dc, &star, brush);
  DeleteObject(brush);
  GdiFlush();
  std::vector<BYTE> pixels(p, p + static_cast<size_t>(kWidth) * kHeight * 4);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

std::string EncodeBase64Jpeg(const std::vector<BYTE>& bgrx) {
  ComPtr<IWICImagingFactory> factory;
  ComPtr<IStream> stream;
  ComPtr<IWICBitmapEncoder> encoder;
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(factory.GetAddressOf()))) ||
      FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.GetAddressOf())) ||
      FAILED(factory->CreateEncoder(GUID_ContainerFormatJpeg, nullptr, encoder.GetAddressOf())) ||
      FAILED(encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache)) ||
      FAILED(encoder->CreateNewFrame(frame.GetAddressOf(), options.GetAddressOf())))
    return std::string();
  PROPBAG2 name = {};
  name.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R4;
  value.fltVal = kJpegQuality;
  options->Write(1, &name, &value);
  frame->Initialize(options.Get());
  frame->SetSize(kWidth, kHeight);
  WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGR;
  frame->SetPixelFormat(&format);
  frame->WritePixels(kHeight, kWidth * 4, static_cast<UINT>(bgrx.size()),
                     const_cast<BYTE*>(bgrx.data()));
  frame->Commit();
  encoder->Commit();
  HGLOBAL memory = nullptr;
  GetHGlobalFromStream(stream.Get(), &memory);
  STATSTG stat = {};
  stream->Stat(&stat, STATFLAG_NONAME);
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(memory));
  DWORD size = static_cast<DWORD>(stat.cbSize.QuadPart);
  DWORD chars = 0;
  CryptBinaryToStringA(bytes, size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, nullptr, &chars);
  std::string out(chars, '\0');
  CryptBinaryToStringA(bytes, size, CRYPT_STRING_BASE64 | CRYPT_STRING_NOCRLF, &out[0], &chars);
  out.resize(chars);
  GlobalUnlock(memory);
  return out;
}

double Ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Result {
  uint64_t presented = 0;
  FrameDecoder::Stats decode;
  PageWindow::PaintStats paint;
  double seconds = 0;
};

struct Run {
  HWND parent;
  const std::vector<std::string>* frames;
  double seconds;
  Result result;
};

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
    if (now < end && elapsed >= next) {
      const std::string& f = (*run->frames)[i++ % run->frames->size()];
      window->PresentFrame(f, kWidth, kHeight);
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
    double wait = std::max(0.0, next - Ms(std::chrono::steady_clock::now() - start));
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min(wait, 5.0)),
                              QS_ALLINPUT);
  }
  PageWindow* page = static_cast<PageWindow*>(window.get());
  run->result.decode = page->GetDecodeStats();
  run->result.paint = page->GetPaintStats();
  run->result.seconds = run->seconds;
  return 0;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  if (seconds <= 0) seconds = 10.0;
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);

  std::printf("making %d distinct %dx%d frames (jpeg quality %.0f)...\n", kDistinctFrames, kWidth,
              kHeight, kJpegQuality * 100);
  std::vector<std::string> frames;
  size_t bytes = 0;
  for (int i = 0; i < kDistinctFrames; ++i) {
    frames.push_back(EncodeBase64Jpeg(DrawFrame(i)));
    bytes += frames.back().size() * 3 / 4;
  }
  std::printf("mean frame size: %.0f KB\n", bytes / 1024.0 / kDistinctFrames);

  // One decode at a time, for the cost of a frame on one thread.
  {
    JpegDecoder decoder;
    std::vector<uint8_t> jpeg;
    std::vector<double> times;
    for (const std::string& f : frames) {
      auto t0 = std::chrono::steady_clock::now();
      DecodedFrame frame;
      if (JpegDecoder::DecodeBase64(f, jpeg) && decoder.Decode(jpeg, frame))
        times.push_back(Ms(std::chrono::steady_clock::now() - t0));
    }
    std::sort(times.begin(), times.end());
    if (!times.empty())
      std::printf("decode on one thread (base64 + JPEG to BGRX): median %.1f ms, p95 %.1f ms\n",
                  times[times.size() / 2], times[times.size() * 95 / 100]);
  }

  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &ParentProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"VarnholtBenchParent";
  RegisterClassExW(&wc);
  RECT frame = {0, 0, kWidth, kHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND parent = CreateWindowExW(0, wc.lpszClassName, L"bench", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                0, 0, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, wc.hInstance, nullptr);
  Run run = {parent, &frames, seconds, {}};
  HANDLE thread = CreateThread(nullptr, 0, &UiThread, &run, 0, nullptr);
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
  std::printf("painted %llu frames (%.1f a second): %.3f of those presented, %.3f of 60 Hz\n",
              static_cast<unsigned long long>(r.paint.framesShown), shownPerSecond,
              r.presented ? static_cast<double>(r.paint.framesShown) / r.presented : 0.0,
              shownPerSecond / 60.0);
  CoUninitialize();
  return 0;
}
