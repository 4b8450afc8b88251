// Decode time per 1437 x 866 screencast frame on one core, for each candidate decoder
// side by side in one run: WIC (the platform's, the baseline), stb_image, libjpeg-turbo
// with its SIMD code in the runtime's settings and in its others, and libjpeg-turbo with
// SIMD turned off (a child run of this program: the library reads the switch once per
// process). Then base64: crypt32's decoder against the runtime's. Prints figures;
// asserts nothing.
//   bench_decode.exe [rounds]
#include <windows.h>
#include <objbase.h>
#include <wincrypt.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cef/runtime/base/Base64.h"
#include "cef/runtime/window/DecodedFrame.h"
#include "cef/runtime/window/JpegDecoder.h"
#include "StbJpegDecoder.h"
#include "tests/support/JpegMaker.h"
#include "WicJpegDecoder.h"

#include <turbojpeg.h>

namespace {

constexpr int kWidth = 1437;
constexpr int kHeight = 866;
// Frame i is drawn with the argument i * 3, so a set runs from 0 to 57.
constexpr int kDistinctFrames = 20;
constexpr float kQuality = 0.8f;  // what the engine is asked for
// Only tells main to act as the child run; SIMD itself is turned off by the environment variable
// that TurboWithoutSimd sets.
const char kSimdOffSwitch[] = "--simd-off";

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Times in milliseconds over the timed rounds; failures counts the warm-up round as well.
struct Figure {
  double median = 0;
  double p95 = 0;
  int failures = 0;
};

// Times one decode of each frame, rounds times over, after one warm-up round.
Figure Time(const std::vector<std::vector<uint8_t>>& frames, int rounds,
            const std::function<bool(const std::vector<uint8_t>&)>& decode) {
  Figure f;
  std::vector<double> times;
  // Round -1 is the warm-up: its times are dropped but its failures count. A decoder that fails on
  // every frame in 5 rounds of 20 frames therefore reports 120 failures.
  for (int round = -1; round < rounds; ++round)
    for (const auto& jpeg : frames) {
      auto t0 = std::chrono::steady_clock::now();
      bool ok = decode(jpeg);
      double ms = Ms(std::chrono::steady_clock::now() - t0);
      if (!ok) ++f.failures;
      if (round >= 0) times.push_back(ms);
    }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    // 5 rounds of 20 frames give 100 sorted times: the median is the one at index 50, p95 the one
    // at index 95.
    f.median = times[times.size() / 2];
    f.p95 = times[std::min(times.size() - 1, times.size() * 95 / 100)];
  }
  return f;
}

// The mean absolute difference per channel between two BGRX images.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // -1 marks images that cannot be compared, such as the empty buffer of a decoder that produced
  // nothing; Print shows it as -1.00 levels.
  if (a.size() != b.size() || a.empty()) return -1;
  uint64_t sum = 0, n = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i % 4 == 3) continue;
    // The bytes are promoted to int before the subtraction, so 10 - 250 is -240 and counts as 240.
    sum += static_cast<uint64_t>(std::abs(a[i] - b[i]));
    ++n;
  }
  return static_cast<double>(sum) / n;
}

// baseline is WIC's median for the same frames: 4 ms against 8 ms prints 0.50. A baseline of 0
// prints 0.00 instead of dividing by it.
void Print(const char* name, const Figure& f, double baseline, double difference) {
  std::printf("    %-40s median %6.2f ms  p95 %6.2f ms  %5.2f x WIC's time  %.2f levels%s\n", name, f.median,
              f.p95, baseline > 0 ? f.median / baseline : 0.0, difference, f.failures ? "  (failures!)" : "");
}

// Used by the child run. The arguments must stay the same as in MeasureSet's own loop, or the
// figure with SIMD off would be for other frames.
std::vector<std::vector<uint8_t>> Frames(int grain) {
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < kDistinctFrames; ++i)
    frames.push_back(JpegMaker::Encode(kWidth, kHeight, JpegMaker::GameLikeFrame(i * 3, kWidth, kHeight, grain),
                                       kQuality));
  return frames;
}

// Flags 0 match the "SIMD, exact DCT" row of MeasureSet, so the two differ in SIMD alone. The
// handle and the buffer (1437 * 866 * 4 = 4977768 bytes) are made once, outside the timing.
double TimeExactTurbo(const std::vector<std::vector<uint8_t>>& frames, int rounds) {
  tjhandle handle = tjInitDecompress();
  std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
  Figure f = Time(frames, rounds, [&](const std::vector<uint8_t>& jpeg) {
    return tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), pixels.data(), kWidth,
                         kWidth * 4, kHeight, TJPF_BGRX, 0) == 0;
  });
  tjDestroy(handle);
  return f.median;
}

// This program again with SIMD turned off in libjpeg-turbo (it reads the switch once per
// process); its median decode time, or a negative number.
double TurboWithoutSimd(int rounds, int grain) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  // Gives, for example, "<path>" 5 --simd-off 16, in the order main reads: rounds, switch, grain.
  // The quotes keep a path with spaces in one argument.
  std::wstring line = L"\"" + std::wstring(self) + L"\" " + std::to_wstring(rounds) + L" " +
                      std::wstring(kSimdOffSwitch, kSimdOffSwitch + strlen(kSimdOffSwitch)) + L" " +
                      std::to_wstring(grain);
  SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
  // Both pipe ends were created inheritable; the child is to get only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi = {};
  // The child copies the environment when it is created, so the variable needs to be set only
  // around CreateProcessW.
  SetEnvironmentVariableW(L"JSIMD_FORCENONE", L"1");
  // CreateProcessW may write into the command line, hence the modifiable string.
  BOOL started = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(L"JSIMD_FORCENONE", nullptr);
  // Closed before reading: while this process still held a write end, ReadFile would not see the
  // end of the pipe after the child exits, and the loop would hang.
  CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(readEnd, buffer, sizeof(buffer), &n, nullptr) && n > 0) out.append(buffer, n);
    // Waits only after the pipe is drained, since a child blocked on a full pipe would never end.
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
  CloseHandle(readEnd);
  // The child prints nothing but the figure: "12.3456\n" gives 12.3456. No output, as when the
  // child did not start, gives -1.
  return out.empty() ? -1 : std::atof(out.c_str());
}

// Every candidate on one set of frames, each against WIC's time in the same run.
void MeasureSet(const char* what, int grain, int rounds) {
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint8_t> source;  // the last frame's own pixels
  size_t bytes = 0;
  for (int i = 0; i < kDistinctFrames; ++i) {
    // Overwritten each time, so source ends as the last frame. Time also decodes that frame last,
    // so the output buffers compared with source below hold the same picture.
    source = JpegMaker::GameLikeFrame(i * 3, kWidth, kHeight, grain);
    frames.push_back(JpegMaker::Encode(kWidth, kHeight, source, kQuality));
    bytes += frames.back().size();
  }
  std::printf("%s: %d distinct %d x %d frames, JPEG quality %.0f (4:2:0), mean %.0f KB\n", what,
              kDistinctFrames, kWidth, kHeight, kQuality * 100, bytes / 1024.0 / kDistinctFrames);
  std::printf("  JPEG to 32-bit pixels, per frame, and the mean difference from the frame's own pixels:\n");
  WicJpegDecoder wic;
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  Figure wicFigure = Time(frames, rounds, [&](const std::vector<uint8_t>& jpeg) {
    return wic.Decode(jpeg, &w, &h, pixels);
  });
  Print("WIC (the platform's; baseline)", wicFigure, wicFigure.median, MeanDifference(pixels, source));

  Figure stbFigure = Time(frames, rounds, [&](const std::vector<uint8_t>& jpeg) {
    return StbJpegDecoder::Decode(jpeg, &w, &h) != nullptr;
  });
  // The timed calls drop their result, so the last frame is decoded once more, outside the timing.
  StbJpegDecoder::Pixels rgba = StbJpegDecoder::Decode(frames.back(), &w, &h);
  std::vector<uint8_t> bgrx(source.size());
  // stb_image gives RGBA, so red and blue are swapped for the comparison, also untimed. If the
  // decode failed, bgrx stays all zero and is compared as a black picture.
  for (size_t i = 0; rgba && i + 3 < bgrx.size(); i += 4) {
    bgrx[i] = rgba.get()[i + 2];
    bgrx[i + 1] = rgba.get()[i + 1];
    bgrx[i + 2] = rgba.get()[i];
  }
  Print("stb_image", stbFigure, wicFigure.median, MeanDifference(bgrx, source));

  JpegDecoder runtime;
  DecodedFrame frame;
  Figure runtimeFigure = Time(frames, rounds, [&](const std::vector<uint8_t>& jpeg) {
    return runtime.Decode(jpeg.data(), jpeg.size(), kWidth, kHeight, frame, nullptr);
  });
  Print("libjpeg-turbo SIMD, fast DCT (ours)", runtimeFigure, wicFigure.median, MeanDifference(frame.pixels, source));

  // libjpeg-turbo's other settings, through its own interface.
  tjhandle handle = tjInitDecompress();
  const struct {
    const char* name;
    int flags;
  } variants[] = {{"libjpeg-turbo SIMD, exact DCT", 0},
                  {"libjpeg-turbo SIMD, fast DCT+upsampling", TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE}};
  for (const auto& v : variants) {
    // tjDecompress2 writes through a bare pointer, so the buffer must have its full size
    // beforehand.
    pixels.resize(source.size());
    Figure f = Time(frames, rounds, [&](const std::vector<uint8_t>& jpeg) {
      return tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), pixels.data(), kWidth,
                           kWidth * 4, kHeight, TJPF_BGRX, v.flags) == 0;
    });
    Print(v.name, f, wicFigure.median, MeanDifference(pixels, source));
  }
  tjDestroy(handle);
  // A child that gave no figure returns -1, and its row is left out.
  double plain = TurboWithoutSimd(rounds, grain);
  if (plain > 0)
    std::printf("    %-40s median %6.2f ms               %5.2f x WIC's time\n", "libjpeg-turbo, SIMD off (exact DCT)",
                plain, plain / wicFigure.median);

  std::vector<std::string> texts;
  for (const auto& f : frames) texts.push_back(JpegMaker::ToBase64(f));
  std::printf("  base64 to bytes, per frame (%.0f KB of text):\n", texts.back().size() / 1024.0);
  std::vector<uint8_t> decoded;
  // Time's frames serve only to count the calls here; the texts are picked by next, which both
  // lambdas share. The first makes (rounds + 1) * 20 calls, a multiple of the 20 texts, so the
  // second starts at text 0 too.
  size_t next = 0;
  Figure crypt = Time(frames, rounds, [&](const std::vector<uint8_t>&) {
    const std::string& text = texts[next++ % texts.size()];
    DWORD size = 0;
    // This call, without a buffer, only asks for the size; the second one decodes. Both are inside
    // the measured time.
    if (!CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, nullptr, &size,
                              nullptr, nullptr))
      return false;
    decoded.resize(size);
    return CryptStringToBinaryA(text.data(), static_cast<DWORD>(text.size()), CRYPT_STRING_BASE64, decoded.data(),
                                &size, nullptr, nullptr) != FALSE;
  });
  Figure ours = Time(frames, rounds, [&](const std::vector<uint8_t>&) {
    return Base64::Decode(texts[next++ % texts.size()], decoded);
  });
  std::printf("    %-40s median %6.2f ms  p95 %6.2f ms\n", "crypt32 (baseline)", crypt.median, crypt.p95);
  std::printf("    %-40s median %6.2f ms  p95 %6.2f ms  %5.3f x crypt32's time\n", "Base64::Decode (ours)",
              ours.median, ours.p95, crypt.median > 0 ? ours.median / crypt.median : 0.0);
  // Sums of the medians of separate stages, not a timed run from text to pixels: 1 + 4 ms against
  // 2 + 8 ms prints 0.50.
  std::printf("  a frame from text to pixels (ours): %.2f ms; before (crypt32 and WIC): %.2f ms; %.2f x\n",
              ours.median + runtimeFigure.median, crypt.median + wicFigure.median,
              (ours.median + runtimeFigure.median) / (crypt.median + wicFigure.median));
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and falls back to 5, as a negative count does.
  int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  if (rounds <= 0) rounds = 5;
  // One core: the figures are per frame on one thread that nothing else shares.
  SetThreadAffinityMask(GetCurrentThread(), 1);
  // Set before the branch below, so the child run is measured on the same core and at the same
  // priority.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  // The switch counts only with a grain after it; otherwise the full run follows. Nothing else may
  // be printed in this branch, as TurboWithoutSimd reads the whole output as one number.
  if (argc > 3 && std::strcmp(argv[2], kSimdOffSwitch) == 0) {
    std::printf("%.4f\n", TimeExactTurbo(Frames(std::atoi(argv[3])), rounds));
    return 0;
  }
  // For WIC, which is a COM component. The decoder lives inside MeasureSet, so it is gone before
  // CoUninitialize.
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::printf("decode times on one core, %d rounds\n", rounds);
  MeasureSet("frames like a game's", 0, rounds);
  MeasureSet("busier frames (grain 16)", 16, rounds);
  CoUninitialize();
  return 0;
}
